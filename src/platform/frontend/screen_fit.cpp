/*
 * Works out window geometry in whole pixels without touching a display: the picture's place in an
 * output, a first window size and a size read from text. The functions keep no state and do not
 * depend on one another.
 */
#include "platform/frontend/screen_fit.h"

#include <array>
#include <charconv>

namespace korvalen {

namespace {

// What a window manager's frame and title bar take beyond the client area.
constexpr int kDecorationAllowance = 64;
constexpr int kSmallestSide = 64;
constexpr int kLargestSide = 16384;

}  // namespace

PlacedRect fitFourByThree(PixelSize output) {
    if (output.width <= 0 || output.height <= 0) return {};
    PlacedRect rect{0, 0, output.width, output.height};
    // Compares the ratios without dividing. For 1920x1080, 5760 > 4320, so the width becomes 4321
    // / 3 = 1440 and x is 240; the added 1 rounds to the nearest pixel.
    if (output.width * 3 > output.height * 4) {
        rect.width = (output.height * 4 + 1) / 3;
        rect.x = (output.width - rect.width) / 2;
    } else {
        rect.height = (output.width * 3 + 2) / 4;
        rect.y = (output.height - rect.height) / 2;
    }
    return rect;
}

PixelSize initialWindowSize(PixelSize usableDesktop) {
    constexpr std::array<PixelSize, 4> kSizes{{{1280, 960}, {1024, 768}, {800, 600}, {640, 480}}};
    for (const PixelSize& size : kSizes) {
        if (size.width <= usableDesktop.width && size.height + kDecorationAllowance <= usableDesktop.height) {
            return size;
        }
    }
    // A desktop too small for every entry, or one passed as 0x0, still gets 640x480.
    return kSizes.back();
}

std::optional<PixelSize> parseWindowSize(std::string_view text) {
    const auto separator = text.find('x');
    if (separator == std::string_view::npos) return std::nullopt;
    const auto number = [](std::string_view digits) -> std::optional<int> {
        int value = 0;
        const char* end = digits.data() + digits.size();
        const auto [stop, error] = std::from_chars(digits.data(), end, value);
        // Checking `stop` rejects trailing characters, so "800x600x2" fails on "600x2"; an empty
        // part fails in from_chars.
        if (error != std::errc{} || stop != end || value < kSmallestSide || value > kLargestSide)
            return std::nullopt;
        return value;
    };
    const auto width = number(text.substr(0, separator));
    const auto height = number(text.substr(separator + 1));
    if (!width || !height) return std::nullopt;
    return PixelSize{*width, *height};
}

}  // namespace korvalen
