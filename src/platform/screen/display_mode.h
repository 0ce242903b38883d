#pragma once
// One row of data per display mode; everything else about a mode is derived from it.

#include <array>
#include <cstdint>
#include <optional>

namespace korvalen {

struct DisplayMode {
    int number = 0;  // 0 for the text mode in use before the program started
    int width = 0;   // pixels
    int height = 0;
    int columns = 0;  // text grid
    int rows = 0;
    int cellWidth = 0;  // character cell in pixels
    int cellHeight = 0;
    bool graphics = false;  // false: plotting raises 5
    int defaultForeground = 0;
};

// The text mode has no pixels to draw on, but its dumps show it as 640x400 with 8x16 cells.
inline constexpr DisplayMode kTextMode{0, 640, 400, 80, 25, 8, 16, false, 7};
inline constexpr DisplayMode kMode9{9, 640, 350, 80, 25, 8, 14, true, 15};
inline constexpr DisplayMode kMode12{12, 640, 480, 80, 30, 8, 16, true, 15};

// The screen scrolls by whole text rows of pixels, so each mode's pixel rows
// must be exactly its text rows.
static_assert(kTextMode.height == kTextMode.rows * kTextMode.cellHeight);
static_assert(kMode9.height == kMode9.rows * kMode9.cellHeight);
static_assert(kMode12.height == kMode12.rows * kMode12.cellHeight);

inline constexpr int kMaxScreenWidth = 640;
inline constexpr int kMaxScreenHeight = 480;
inline constexpr int kMaxTextColumns = 80;
inline constexpr int kMaxTextRows = 30;

// The standard EGA/VGA 16-colour palette as 0xRRGGBB.
inline constexpr std::array<std::uint32_t, 16> kPalette{
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// The modes the program can select (9 and 12); nullopt for any other number.
[[nodiscard]] constexpr std::optional<DisplayMode> graphicsMode(int number) {
    if (number == kMode9.number) return kMode9;
    if (number == kMode12.number) return kMode12;
    return std::nullopt;
}

}  // namespace korvalen
