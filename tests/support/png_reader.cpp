/*
 * Decodes a PNG with libpng's simplified interface in two calls, the first for the header and the
 * second for the pixels, and packs each pixel into one 0xRRGGBB number.
 */
#include "support/png_reader.h"

#include <png.h>

#include <stdexcept>
#include <string>

namespace korvalen::testing {

RgbImage readPng(const std::filesystem::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        throw std::runtime_error("cannot read " + path.string() + ": " + image.message);
    }
    // The format has to be chosen before PNG_IMAGE_SIZE, which depends on it: three bytes a pixel
    // make 672,000 bytes for 640 by 350.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr) == 0) {
        const std::string message = image.message;
        png_image_free(&image);
        throw std::runtime_error("cannot decode " + path.string() + ": " + message);
    }
    RgbImage result;
    result.width = static_cast<int>(image.width);
    result.height = static_cast<int>(image.height);
    result.pixels.resize(static_cast<std::size_t>(result.width) * static_cast<std::size_t>(result.height));
    for (std::size_t i = 0; i < result.pixels.size(); ++i) {
        // Pixel 2 comes from bytes 6, 7 and 8; 0x12, 0x34, 0x56 become 0x123456.
        result.pixels[i] = (std::uint32_t{bytes[3 * i]} << 16) | (std::uint32_t{bytes[3 * i + 1]} << 8) |
                           std::uint32_t{bytes[3 * i + 2]};
    }
    return result;
}

}  // namespace korvalen::testing
