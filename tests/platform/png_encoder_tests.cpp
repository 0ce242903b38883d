/*
 * Encodes pictures with PngEncoder and reads the files back with libpng, so that the encoder is
 * judged by an independent reader. A picture is made from a function of x and y, packed into rows
 * and handed over in bands, decoded to RGB and compared with the colours its indices stand for.
 * Both pixel layouts and several band heights have to give the same picture. The encoder takes its
 * rows top to bottom and is finished only after the last one.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/screen/png_encoder.h"

namespace korvalen {
namespace {

// Written as 0xRRGGBB; a pixel's index is its position in this table.
constexpr std::array<std::uint32_t, 16> kColours = {
    0x0000AA, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> indices;  // 0..15, row by row
};

Picture pictureOf(int width, int height, const std::function<int(int, int)>& index) {
    Picture picture{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) picture.indices.push_back(static_cast<std::uint8_t>(index(x, y)));
    }
    return picture;
}

// The rows as the encoder takes them, given `band` rows at a time.
std::string encoded(const Picture& picture, PngColours colours, int band) {
    PngEncoder encoder(picture.width, picture.height, colours, kColours);
    for (int first = 0; first < picture.height; first += band) {
        // The last band may be shorter: 350 rows in bands of 3 make 116 full bands and one of 2
        // rows.
        const int rows = std::min(band, picture.height - first);
        encoder.addRows(rows, [&](std::uint8_t* out, std::size_t stride) {
            for (int r = 0; r < rows; ++r) {
                // Rows start `stride` bytes apart as the encoder dictates, so the offset must not
                // be worked out from the picture's width.
                std::uint8_t* row = out + static_cast<std::size_t>(r) * stride;
                const std::uint8_t* in =
                    &picture.indices[static_cast<std::size_t>((first + r) * picture.width)];
                for (int x = 0; x < picture.width; ++x) {
                    if (colours == PngColours::kRgb) {
                        const std::uint32_t rgb = kColours[in[x]];
                        row[3 * x] = static_cast<std::uint8_t>(rgb >> 16);
                        row[3 * x + 1] = static_cast<std::uint8_t>(rgb >> 8);
                        row[3 * x + 2] = static_cast<std::uint8_t>(rgb);
                    } else if (x % 2 == 0) {
                        // The even pixel goes into the high half and is assigned, which clears
                        // whatever the byte held; the odd one is then OR-ed into the low half.
                        // Indices 5 and 14 give 0x50, then 0x5E. With an odd width the low half of
                        // the last byte stays 0.
                        row[x / 2] = static_cast<std::uint8_t>(in[x] << 4);
                    } else {
                        row[x / 2] = static_cast<std::uint8_t>(row[x / 2] | in[x]);
                    }
                }
            }
        });
    }
    return encoder.finish();
}

struct Decoded {
    int width = 0;
    int height = 0;
    int colourType = -1;
    int bitDepth = 0;
    std::vector<std::uint32_t> rgb;
};

// libpng's reading, apart from the encoder; throws on a file it refuses.
Decoded decoded(const std::string& file) {
    // libpng's simplified API wants the structure zeroed and its version set before the first
    // call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, file.data(), file.size()) == 0) {
        throw std::runtime_error(image.message);
    }
    // Makes libpng expand palette pixels to 8-bit RGB, so both layouts can be compared alike. It
    // has to come after the begin call, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which depends on it.
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(image));
    // A stride of 0 asks for rows without padding, which the loop below needs to step through the
    // bytes in threes.
    if (png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr) == 0)
        throw std::runtime_error(image.message);
    // Bit depth and colour type are read from the file itself, as the format above was replaced.
    // They follow the 8-byte signature, the chunk's length and type and the two 4-byte sizes: 8 +
    // 8 + 8 = 24 for the depth, 25 for the colour type.
    Decoded result{static_cast<int>(image.width),
                   static_cast<int>(image.height),
                   static_cast<unsigned char>(file[25]),
                   static_cast<unsigned char>(file[24]),
                   {}};
    for (std::size_t at = 0; at + 2 < bytes.size(); at += 3) {
        result.rgb.push_back(std::uint32_t{bytes[at]} << 16 | std::uint32_t{bytes[at + 1]} << 8 |
                             bytes[at + 2]);
    }
    return result;
}

TEST(PngEncoder, PicturesReadBackPixelForPixelInBothLayouts) {
    // A fixed seed gives the same noise picture on every run.
    std::mt19937 random(13);
    struct Case {
        const char* name;
        Picture picture;
    };
    // The rows of 2000 pixels exceed DEFLATE's longest match of 258 bytes even at two pixels a
    // byte, so their runs have to be split.
    const Case cases[] = {
        {"one pixel", pictureOf(1, 1, [](int, int) { return 15; })},
        {"one colour, runs across every row's filter byte", pictureOf(640, 350, [](int, int) { return 0; })},
        {"odd width", pictureOf(7, 5, [](int x, int y) { return (x + y) % 16; })},
        {"one-pixel runs and the sixteenth colour",
         pictureOf(641, 3, [](int x, int) { return x % 3 == 0 ? 15 : 0; })},
        {"rows longer than the longest match",
         pictureOf(2000, 4, [](int x, int y) { return x < 1000 + y ? 1 : 14; })},
        {"all literals", pictureOf(64, 64, [&](int, int) { return static_cast<int>(random() % 16); })},
        {"a trace page's shape", pictureOf(640, 350,
                                           [](int x, int y) {
                                               if (y < 28) return (x * 7 + y) % 5 == 0 ? 15 : 0;
                                               if (y == 175) return 5;
                                               // One bright pixel per column, on rows 28 to 349,
                                               // since the remainder is at most 321; on row 175 the
                                               // line above takes precedence.
                                               return y == 28 + (x * 37) % 322 ? 15 : 0;
                                           })},
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> expected;
        for (const std::uint8_t index : c.picture.indices) expected.push_back(kColours[index]);
        for (const PngColours colours : {PngColours::kIndexed, PngColours::kRgb}) {
            // The whole picture at once, single rows, and threes that need not divide the height:
            // how the rows are handed over must not show in the result.
            for (const int band : {c.picture.height, 1, 3}) {
                SCOPED_TRACE(testing::Message()
                             << c.name << (colours == PngColours::kRgb ? ", RGB" : ", indexed")
                             << ", bands of " << band);
                const Decoded image = decoded(encoded(c.picture, colours, band));
                EXPECT_EQ(image.width, c.picture.width);
                EXPECT_EQ(image.height, c.picture.height);
                // In PNG, colour type 2 is RGB and 3 is a palette.
                EXPECT_EQ(image.colourType, colours == PngColours::kRgb ? 2 : 3);
                EXPECT_EQ(image.bitDepth, colours == PngColours::kRgb ? 8 : 4);
                EXPECT_TRUE(image.rgb == expected);
            }
        }
    }
}

TEST(PngEncoder, RefusesSizesAndRowCountsAPictureCannotHave) {
    for (const auto& [width, height] :
         {std::pair{0, 1}, std::pair{1, 0}, std::pair{-3, 5}, std::pair{1 << 30, 1}}) {
        SCOPED_TRACE(testing::Message() << width << "x" << height);
        EXPECT_THROW(PngEncoder(width, height, PngColours::kIndexed, kColours), std::invalid_argument);
    }
    // Writes no pixels, as the calls below are checked only for what they throw.
    const auto fill = [](std::uint8_t*, std::size_t) {};
    PngEncoder unfinished(4, 2, PngColours::kRgb, kColours);
    // One of the two rows is now in, so two more would be one too many, and finishing would leave
    // the picture a row short.
    unfinished.addRows(1, fill);
    EXPECT_THROW(unfinished.addRows(2, fill), std::logic_error);
    EXPECT_THROW((void)unfinished.finish(), std::logic_error);
}

}  // namespace
}  // namespace korvalen
