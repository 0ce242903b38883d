#pragma once
// The eight input lines a sample packs, bit 0 first: the four control lines
// (STROBE, AUTOFEED, INIT, SELECT IN) in the low half and the four status
// lines (SELECT, PAPER END, ACK, BUSY) in the high half, each 1 when the line
// is high. The sampler has already undone the adapter's inversions.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace korvalen {

inline constexpr int kPortLineCount = 8;

// Named after the connector's pins, without blanks, so that every tool takes them as one word.
inline constexpr std::array<std::string_view, kPortLineCount> kPortLineNames{
    "STROBE", "AUTOFEED", "INIT", "SELECTIN", "SELECT", "PAPEREND", "ACK", "BUSY",
};

// The line levels of a slot. A loaded file may hold any 16-bit value; lines
// can only be low or high, so such values are taken as the nearest reading
// the port could give.
[[nodiscard]] constexpr std::uint8_t lineLevels(std::int16_t sample) {
    return static_cast<std::uint8_t>(std::clamp<std::int16_t>(sample, 0, 255));
}

[[nodiscard]] constexpr int lineLevel(std::uint8_t levels, int line) {
    return (levels >> line) & 1;
}

}  // namespace korvalen
