#pragma once
// Which of a logic analyzer's channels become the eight bits of a sample, and
// the remap from the device's sample units to those bits.
//
// libsigrok puts channel i at bit i of a sample unit (unitsize bytes, least
// significant first), whatever is enabled; it never reorders. So a sample is
// built from the wanted channels' indices with one 256-entry table per unit
// byte that holds any of them: bit b of the result is the channel named b-th.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvalen {

struct AnalyzerChannel {
    std::string name;
    int index = 0;
    bool logic = true;
};

inline constexpr std::size_t kSampleBits = 8;

// The channels for bits 0, 1, ... in order. `list` is channels= as typed:
// names and ranges NAME-NAME (by index, either direction) separated by
// commas; empty means the first eight logic channels by index. Throws
// std::invalid_argument naming what was wrong and the logic channels there are.
[[nodiscard]] std::vector<AnalyzerChannel> chooseChannels(std::span<const AnalyzerChannel> available,
                                                          std::string_view list);

// "D0..D7" for a run of names that counts up, else the names with spaces.
[[nodiscard]] std::string channelNames(std::span<const AnalyzerChannel> channels);

class ChannelMap {
public:
    // `indices[b]` is the device's channel index for sample bit b.
    explicit ChannelMap(std::span<const int> indices);

    // The sample of one unit of `unitSize` bytes; a channel beyond the unit reads 0.
    [[nodiscard]] std::uint8_t sampleOf(const std::uint8_t* unit, std::size_t unitSize) const {
        unsigned sample = 0;
        for (const ByteTable& table : tables_) {
            if (table.byte < unitSize) sample |= table.bits[unit[table.byte]];
        }
        return static_cast<std::uint8_t>(sample);
    }

    // Every wanted channel lies in the first byte of a unit: one lookup a sample.
    [[nodiscard]] bool firstByteOnly() const { return tables_.size() == 1 && tables_[0].byte == 0; }
    [[nodiscard]] const std::array<std::uint8_t, 256>& firstByteTable() const { return tables_[0].bits; }

private:
    struct ByteTable {
        std::size_t byte = 0;
        std::array<std::uint8_t, 256> bits{};
    };
    std::vector<ByteTable> tables_;
};

}  // namespace korvalen
