/*
 * Checks screen dumps by reading them back from disk. writeScreenDump turns a VirtualScreen into a
 * PNG, a text file and a JSON file that share one name; the tests decode the picture with libpng
 * and compare the other two byte for byte. The fixture gives the running test an empty folder of
 * its own and removes it afterwards.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/screen/screen_dump.h"

namespace korvalen {
namespace {

// A decoded picture: rgb holds width * height * 3 bytes, rows from the top down with no padding
// between them.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    // Returns 0xRRGGBB, the form that pixelRgb gives, so the two compare directly. Pixel (320,
    // 200) of a 640-wide picture starts at byte (200 * 640 + 320) * 3 = 384960. The caller keeps x
    // and y inside the picture.
    [[nodiscard]] std::uint32_t at(int x, int y) const {
        const auto* p = &rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                              static_cast<std::size_t>(x)) *
                             3];
        return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    }
};

Image readPng(const std::filesystem::path& path) {
    // libpng's simplified reader wants the structure zeroed apart from its version before the
    // first call; when a call fails, the reason is in message.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) throw std::runtime_error(image.message);
    // Set between the two read calls: the first fills in the file's own format, and this one makes
    // the second convert to three bytes a pixel. PNG_IMAGE_SIZE depends on it too, so the buffer
    // is sized afterwards.
    image.format = PNG_FORMAT_RGB;
    Image result;
    result.width = static_cast<int>(image.width);
    result.height = static_cast<int>(image.height);
    result.rgb.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 asks for rows without padding, as Image::at assumes.
    if (png_image_finish_read(&image, nullptr, result.rgb.data(), 0, nullptr) == 0) {
        throw std::runtime_error(image.message);
    }
    return result;
}

// A file that cannot be opened reads as an empty string, so a missing dump shows up as a failed
// comparison.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ScreenDump : public ::testing::Test {
protected:
    // The test's name in the path keeps tests running at the same time apart. The folder is
    // emptied first because a run that was killed never reached TearDown.
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("korvalen_screen_dump_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path dir_;
};

TEST_F(ScreenDump, WritesTheScreenAsShownWithItsTextAndState) {
    VirtualScreen screen;
    screen.setScreenMode(9);
    screen.setBackground(1);
    // The bytes 0x82 and 0x01 are not printable ASCII; the text file is expected to show a
    // question mark for each.
    screen.printText("HI \x82\x01~");
    screen.setCursor({24, 28});
    // Plotted before the viewport is set, so the coordinates are those of the whole screen; inside
    // the viewport y would become 176 + 300, below the last line.
    screen.plotPoint(600, 300, 5);
    screen.setViewport(0, 176, 639, 349);
    // The status line beside the screen: a title that needs escaping, and one buffer with timing.
    screen.status().setTitle("KORVALEN \xC2\xB7 buffer 1 saved as \"A\\B\"");
    // The figures agree with each other: 12,800 samples in 0.128 s are 100,000 a second. The last
    // field of the time is 250 microseconds, written as .000250.
    const CaptureTiming timing{{2026, 12, 20, 9, 30, 15, 250}, 12800, 128'000'000, 100000, 4096};
    // The callback refers to the local timing, which must therefore live until the dump is
    // written. The empty first entry becomes null in the JSON.
    screen.status().setBufferTimingSource([&] { return BufferTimings{std::nullopt, timing}; });

    writeScreenDump(screen, dir_, "menu");

    const Image image = readPng(dir_ / "menu.png");
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 350);
    EXPECT_EQ(image.at(600, 300), 0xAA00AAu);
    EXPECT_EQ(image.at(320, 200), 0x0000AAu);  // entry 0 shows the background
    int whitePixels = 0;
    // Compares the whole first cell, 8 dots by 14 lines, with the screen, and counts white pixels
    // so that a blank cell in both cannot pass.
    for (int y = 0; y < 14; ++y) {
        for (int x = 0; x < 8; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            EXPECT_EQ(image.at(x, y), screen.pixelRgb(x, y));
            whitePixels += image.at(x, y) == 0xFFFFFFu;
        }
    }
    EXPECT_GT(whitePixels, 10);  // the 'H'

    // Six characters and 74 spaces make a row of 80; blank rows are written out in full as well.
    std::string text = std::string("HI ??~").append(74, ' ') + "\n";
    for (int row = 2; row <= 25; ++row) text += std::string(80, ' ') + "\n";
    EXPECT_EQ(readFile(dir_ / "menu.txt"), text);
    EXPECT_EQ(
        readFile(dir_ / "menu.json"),
        "{\"mode\": 9, \"cursor\": {\"row\": 24, \"col\": 28}, \"background\": 1, \"viewport\": [0, "
        "176, 639, 349], \"buffers\": [null, {\"samples\": 12800, \"rate_hz\": 100000.000, "
        "\"largest_gap_ns\": 4096, \"started\": \"2026-12-20T09:30:15.000250\", \"elapsed_ns\": 128000000}], "
        "\"title\": \"KORVALEN \xC2\xB7 buffer 1 saved as \\\"A\\\\B\\\"\"}\n");
}

TEST_F(ScreenDump, ShowsTheTextModeAsSixHundredFortyByFourHundred) {
    VirtualScreen screen;
    writeScreenDump(screen, dir_, "final");
    const Image image = readPng(dir_ / "final.png");
    EXPECT_EQ(image.width, 640);
    EXPECT_EQ(image.height, 400);
    EXPECT_EQ(readFile(dir_ / "final.json"),
              "{\"mode\": 0, \"cursor\": {\"row\": 1, \"col\": 1}, \"background\": 0, \"viewport\": null, "
              "\"buffers\": [null, null], \"title\": \"KORVALEN\"}\n");
    // 25 rows of 80 characters and a line break each, 2,025 bytes.
    EXPECT_EQ(readFile(dir_ / "final.txt").size(), 25u * 81u);
}

TEST_F(ScreenDump, ModeTwelveDumpsItsThirtyRows) {
    VirtualScreen screen;
    screen.setScreenMode(12);
    writeScreenDump(screen, dir_, "big");
    EXPECT_EQ(readPng(dir_ / "big.png").height, 480);
    EXPECT_EQ(readFile(dir_ / "big.txt").size(), 30u * 81u);
}

TEST_F(ScreenDump, RefusesNamesOutsideTheFolderAndUnwritableFolders) {
    VirtualScreen screen;
    // The empty name and the dots name no file, and the other two contain a separator.
    for (const char* name : {"", ".", "..", "../escape", "a/b"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(writeScreenDump(screen, dir_, name), std::runtime_error);
    }
    // This is where "../escape" would have put its picture.
    EXPECT_FALSE(std::filesystem::exists(dir_.parent_path() / "escape.png"));
    EXPECT_THROW(writeScreenDump(screen, dir_ / "missing", "shot"), std::runtime_error);
}

}  // namespace
}  // namespace korvalen
