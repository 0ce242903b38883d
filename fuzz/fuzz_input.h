#pragma once
// What the fuzz targets share: a check that stops the run with a finding,
// and a reader that takes the parts of a structured input from its bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace korvalen::fuzzing {

inline void require(bool condition) {
    if (!condition) std::abort();
}

// The input's bytes taken from the front; past the end every read gives 0s.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size)
        : rest_(reinterpret_cast<const char*>(data), size) {}

    [[nodiscard]] std::uint8_t byte() {
        if (rest_.empty()) return 0;
        const auto value = static_cast<std::uint8_t>(rest_.front());
        rest_.remove_prefix(1);
        return value;
    }
    template <typename Value>
    [[nodiscard]] Value value() {
        unsigned char bytes[sizeof(Value)] = {};
        for (unsigned char& b : bytes) b = byte();
        Value result;
        std::memcpy(&result, bytes, sizeof result);
        return result;
    }
    // The bytes up to the next `separator` (not included), or all that is left.
    [[nodiscard]] std::string_view until(char separator) {
        const std::size_t end = rest_.find(separator);
        const std::string_view part = rest_.substr(0, end);
        rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
        return part;
    }
    [[nodiscard]] std::string_view rest() const { return rest_; }
    [[nodiscard]] bool empty() const { return rest_.empty(); }

private:
    std::string_view rest_;
};

}  // namespace korvalen::fuzzing
