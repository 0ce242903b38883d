#pragma once
// Pictures of the 16-colour screen as PNG files, fast: deflate at its
// quickest setting and without filtering (run-length matching for indexed
// pictures), which for pictures made of long runs of one colour costs little
// in size. A picture of palette indices is
// written either with its palette (a third of the bytes) or, where a reader
// expects true colour, as RGB with the palette applied; the pixels read back
// the same either way.

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace korvalen {

enum class PngColours {
    kIndexed,  // the indices and a palette of the sixteen colours
    kRgb,      // 8-bit RGB, each index replaced by its palette colour
};

struct IndexedPicture {
    int width = 0;
    int height = 0;
    std::span<const std::uint8_t> pixels;     // width * height palette indices, 0..15
    std::array<std::uint32_t, 16> palette{};  // 0xRRGGBB
};

// The whole file's bytes. Throws std::runtime_error when libpng fails.
[[nodiscard]] std::string encodePng(const IndexedPicture& picture, PngColours colours);

}  // namespace korvalen
