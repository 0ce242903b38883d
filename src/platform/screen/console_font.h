#pragma once
// The console fonts built into the program: Debian's VGA fonts from
// console-setup-linux, put into code page 437 order at build time
// (tools/font_embed.cpp), so text looks as it does on a PC adapter.
// One byte per glyph row, top row first, bit 7 the leftmost pixel.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

namespace korvalen::screen {

extern const std::array<std::uint8_t, 256 * 14> kFont8x14;
extern const std::array<std::uint8_t, 256 * 16> kFont8x16;

// The rows of `character`'s glyph in the font for cells `cellHeight` pixels high (14 or 16).
[[nodiscard]] inline std::span<const std::uint8_t> glyphRows(unsigned char character, int cellHeight) {
    const std::size_t first = std::size_t{character} * static_cast<std::size_t>(cellHeight);
    if (cellHeight == 14) return std::span<const std::uint8_t>(kFont8x14).subspan(first, 14);
    if (cellHeight == 16) return std::span<const std::uint8_t>(kFont8x16).subspan(first, 16);
    throw std::invalid_argument("no console font for cells of this height");
}

}  // namespace korvalen::screen
