/*
 * Checks the window geometry with tables of worked sizes: where a 4:3 picture lies inside a given
 * output, which window size is chosen first for a desktop, and which size texts are accepted.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/frontend/screen_fit.h"

namespace korvalen {
namespace {

// Gives a rectangle as text such as "240,0 1440x1080", so that a failed comparison prints readable
// numbers.
std::string describe(const PlacedRect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

TEST(ScreenFit, PictureIsTheLargestCentredFourByThreeRectangle) {
    struct Case {
        PixelSize output;
        PlacedRect expected;
    };
    // At 1920x1080 the height limits: 1080 * 4 / 3 = 1440 wide, and half of the 480 spare columns
    // is 240. An odd spare is halved downwards: 700 - 467 = 233 gives 116.
    const Case cases[] = {
        {{1280, 960}, {0, 0, 1280, 960}},      // exactly 4:3
        {{1920, 1080}, {240, 0, 1440, 1080}},  // wide: bars left and right
        {{1280, 1024}, {0, 32, 1280, 960}},    // tall: bars above and below
        {{1001, 750}, {0, 0, 1000, 750}},      // one spare column: no bar to speak of
        {{1000, 751}, {0, 0, 1000, 750}},
        {{700, 350}, {116, 0, 467, 350}},  // 466.67 rounds to 467
        {{0, 0}, {0, 0, 0, 0}},            // minimised
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.output.width) + "x" + std::to_string(c.output.height));
        EXPECT_EQ(describe(fitFourByThree(c.output)), describe(c.expected));
    }
}

TEST(ScreenFit, FirstWindowSizeIsTheLargestUsualSizeTheDesktopHolds) {
    struct Case {
        PixelSize desktop;
        PixelSize expected;
    };
    // A height of 1024 leaves 64 lines above 960 and is enough, 1000 leaves 40 and is not. A
    // desktop of no size falls back to 640x480.
    const Case cases[] = {
        {{1920, 1040}, {1280, 960}}, {{1280, 1024}, {1280, 960}},  // just room for a title bar
        {{1280, 1000}, {1024, 768}}, {{1366, 738}, {800, 600}},   {{0, 0}, {640, 480}},  // unknown desktop
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.desktop.width) + "x" + std::to_string(c.desktop.height));
        const PixelSize size = initialWindowSize(c.desktop);
        EXPECT_EQ(size.width, c.expected.width);
        EXPECT_EQ(size.height, c.expected.height);
    }
}

TEST(ScreenFit, WindowSizeTextIsWidthByHeight) {
    ASSERT_TRUE(parseWindowSize("1280x960").has_value());
    EXPECT_EQ(*parseWindowSize("1280x960"), (PixelSize{1280, 960}));
    EXPECT_EQ(*parseWindowSize("64x16384"), (PixelSize{64, 16384}));
    // Each side may be 64 to 16384, so 63 and 16385 are the first values refused. The last text
    // holds a number too large for a 32-bit int.
    for (const char* bad : {"", "1280", "1280X960", "1280x", "x960", "12a0x960", "-640x480", "+640x480",
                            "640x480 ", " 640x480", "63x480", "640x16385", "640x480x2", "99999999999x480"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parseWindowSize(bad).has_value());
    }
}

}  // namespace
}  // namespace korvalen
