#pragma once
// Where the screen goes in the window. The program's monitor showed every
// mode (640x350, 640x480 and the 640x400 text mode) across the same 4:3 tube,
// so the picture is scaled to the largest 4:3 rectangle that fits the window,
// centred, with black bars where the window is wider or taller than that.

#include <optional>
#include <string_view>

namespace korvalen {

struct PixelSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

struct PlacedRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const PlacedRect&, const PlacedRect&) = default;
};

// The 4:3 picture inside an output of `output` pixels.
[[nodiscard]] PlacedRect fitFourByThree(PixelSize output);

// The window's first size: 1280x960 where the desktop's usable area holds it
// with room for a title bar, else the largest of the usual 4:3 sizes that does.
[[nodiscard]] PixelSize initialWindowSize(PixelSize usableDesktop);

// "WIDTHxHEIGHT" such as "1280x960"; nullopt for anything else or a size
// outside 64..16384 on either side.
[[nodiscard]] std::optional<PixelSize> parseWindowSize(std::string_view text);

}  // namespace korvalen
