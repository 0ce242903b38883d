#pragma once
// Reads a screen dump PNG back into RGB pixels, for tests that look at what a
// page drew.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace korvalen::testing {

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0xRRGGBB, row by row from the top

    [[nodiscard]] std::uint32_t at(int x, int y) const {
        return pixels.at(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                         static_cast<std::size_t>(x));
    }
};

// Throws std::runtime_error when the file cannot be read as a PNG.
[[nodiscard]] RgbImage readPng(const std::filesystem::path& path);

}  // namespace korvalen::testing
