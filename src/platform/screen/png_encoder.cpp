#include "platform/screen/png_encoder.h"

#include <png.h>
#include <zlib.h>

#include <bit>
#include <csetjmp>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace korvalen {

namespace {

// What libpng's callbacks reach: the bytes written so far and the first error.
struct Sink {
    std::string* bytes = nullptr;
    char error[160] = {};
};

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    sink->bytes->append(reinterpret_cast<const char*>(data), length);
}

void flushNothing(png_structp) {}

[[noreturn]] void keepError(png_structp png, png_const_charp message) {
    auto* sink = static_cast<Sink*>(png_get_error_ptr(png));
    std::strncpy(sink->error, message, sizeof sink->error - 1);
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp, so everything between the setjmp and the
// end lives in plain values that need no destructor.
bool writeRows(png_structp png, png_infop info, const IndexedPicture& picture, PngColours colours,
               png_bytep* rows) {
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_set_compression_level(png, Z_BEST_SPEED);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    // Runs of one index are runs of one byte; RGB colours repeat only every three.
    if (colours == PngColours::kIndexed) png_set_compression_strategy(png, Z_RLE);
    const auto width = static_cast<png_uint_32>(picture.width);
    const auto height = static_cast<png_uint_32>(picture.height);
    if (colours == PngColours::kIndexed) {
        png_color palette[16];
        for (int i = 0; i < 16; ++i) {
            const std::uint32_t rgb = picture.palette[static_cast<std::size_t>(i)];
            palette[i] = {static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8),
                          static_cast<png_byte>(rgb)};
        }
        png_set_IHDR(png, info, width, height, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
        png_set_PLTE(png, info, palette, 16);
        png_write_info(png, info);
    } else {
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
        png_write_info(png, info);
    }
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

// Eight indices into four bytes of two each, the first in the high half, with
// a few operations on one 64-bit word instead of eight shifts and stores.
std::uint8_t* packEight(const std::uint8_t* in, std::uint8_t* out) {
    static_assert(std::endian::native == std::endian::little, "the lanes below are little-endian");
    std::uint64_t word = 0;
    std::memcpy(&word, in, sizeof word);  // index i in byte i
    constexpr std::uint64_t kLowNibbles = 0x000F000F000F000Fu;
    // Each 16-bit lane: the packed byte of its two indices in its low byte.
    word = (word & kLowNibbles) << 4 | ((word >> 8) & kLowNibbles);
    word = (word | word >> 8) & 0x0000FFFF0000FFFFu;
    word = (word | word >> 16) & 0x00000000FFFFFFFFu;
    const auto packed = static_cast<std::uint32_t>(word);
    std::memcpy(out, &packed, sizeof packed);
    return out + sizeof packed;
}

}  // namespace

std::string encodePng(const IndexedPicture& picture, PngColours colours) {
    const auto width = static_cast<std::size_t>(picture.width);
    const auto height = static_cast<std::size_t>(picture.height);
    if (picture.pixels.size() != width * height) throw std::invalid_argument("picture size does not match");

    // The rows as the file holds them: RGB, or two indices a byte (libpng's own
    // packing costs more than all the compression).
    std::vector<std::uint8_t> data;
    std::size_t rowBytes = 0;
    if (colours == PngColours::kRgb) {
        rowBytes = width * 3;
        data.resize(rowBytes * height);
        for (std::size_t at = 0; at < picture.pixels.size(); ++at) {
            const std::uint32_t colour = picture.palette[picture.pixels[at] & 0x0Fu];
            data[at * 3] = static_cast<std::uint8_t>(colour >> 16);
            data[at * 3 + 1] = static_cast<std::uint8_t>(colour >> 8);
            data[at * 3 + 2] = static_cast<std::uint8_t>(colour);
        }
    } else {
        rowBytes = (width + 1) / 2;
        data.resize(rowBytes * height);
        for (std::size_t y = 0; y < height; ++y) {
            const std::uint8_t* in = picture.pixels.data() + y * width;
            std::uint8_t* out = data.data() + y * rowBytes;
            std::size_t x = 0;
            for (; x + 8 <= width; x += 8) out = packEight(in + x, out);
            for (; x < width; x += 2) {
                const unsigned second = x + 1 < width ? in[x + 1] & 0x0Fu : 0u;
                *out++ = static_cast<std::uint8_t>((in[x] & 0x0Fu) << 4 | second);
            }
        }
    }
    std::vector<png_bytep> rows(height);
    for (std::size_t y = 0; y < height; ++y) rows[y] = data.data() + y * rowBytes;

    std::string bytes;
    Sink sink;
    sink.bytes = &bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, keepError, ignoreWarning);
    if (png == nullptr) throw std::runtime_error("cannot start a PNG picture");
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &sink, appendBytes, flushNothing);
    const bool written = info != nullptr && writeRows(png, info, picture, colours, rows.data());
    png_destroy_write_struct(&png, &info);
    if (!written) throw std::runtime_error(std::string("cannot write a PNG picture: ") + sink.error);
    return bytes;
}

}  // namespace korvalen
