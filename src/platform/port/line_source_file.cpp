#include "platform/port/line_source_file.h"

#include <charconv>
#include <fstream>
#include <stdexcept>
#include <string>

#include "shell/buffer_record.h"

namespace korvalen {
namespace {

class ReplaySource final : public LineSource {
public:
    ReplaySource(std::vector<std::uint8_t> levels, std::string description)
        : levels_(std::move(levels)), description_(std::move(description)) {}

    [[nodiscard]] std::uint8_t next() override {
        const std::uint8_t level = levels_[position_];
        if (++position_ == levels_.size()) position_ = 0;
        return level;
    }
    [[nodiscard]] std::string describe() const override { return description_; }

private:
    std::vector<std::uint8_t> levels_;
    std::string description_;
    std::size_t position_ = 0;
};

[[noreturn]] void unreadable(const std::filesystem::path& path, const std::string& fault) {
    throw std::runtime_error("capture file " + path.string() + ": " + fault);
}

std::string_view withoutBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

std::vector<std::int16_t> readReplaySamples(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) unreadable(path, "cannot be opened");
    std::vector<std::int16_t> samples;
    samples.reserve(kCaptureLength);
    std::string line;
    while (samples.size() < static_cast<std::size_t>(kCaptureLength) && std::getline(in, line)) {
        const std::string_view number = withoutBlanks(line);
        std::int16_t value = 0;
        const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
        if (number.empty() || error != std::errc{} || end != number.data() + number.size()) {
            unreadable(path, "line " + std::to_string(samples.size() + 1) + " is not a sample");
        }
        samples.push_back(value);
    }
    if (samples.size() < static_cast<std::size_t>(kCaptureLength)) {
        unreadable(path, "has " + std::to_string(samples.size()) + " sample lines, not " +
                             std::to_string(kCaptureLength));
    }
    return samples;
}

std::unique_ptr<LineSource> makeReplaySource(std::vector<std::int16_t> samples, std::string description) {
    std::vector<std::uint8_t> levels;
    levels.reserve(samples.size());
    for (std::size_t slot = 0; slot < samples.size(); ++slot) {
        if (samples[slot] < 0 || samples[slot] > 255) {
            throw std::runtime_error(description + ": sample " + std::to_string(slot + 1) + " is " +
                                     std::to_string(samples[slot]) + ", which eight lines cannot carry");
        }
        levels.push_back(static_cast<std::uint8_t>(samples[slot]));
    }
    if (levels.empty()) throw std::runtime_error(description + ": no samples to replay");
    return std::make_unique<ReplaySource>(std::move(levels), std::move(description));
}

std::unique_ptr<LineSource> makeReplaySource(const std::filesystem::path& path) {
    return makeReplaySource(readReplaySamples(path), "file:" + path.string());
}

}  // namespace korvalen
