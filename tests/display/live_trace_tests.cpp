/*
 * Reads pixels back from a virtual screen to check that live plotting draws one white dot per
 * sample at row value + 50, and that starting a new sweep wipes dots and text but leaves a short
 * magenta mark.
 */
#include <gtest/gtest.h>

#include "display/live_trace.h"
#include "display/trace_probe.h"
#include "support/test_platform.h"

namespace korvalen {
namespace {

using testing::kMagenta;
using testing::kWhite;

struct LiveTraceTest : ::testing::Test {
    LiveTraceTest() { t.screen.setScreenMode(9); }
    testing::TestPlatform t;
};

TEST_F(LiveTraceTest, ASampleIsOneDotOnTheTraceRowWithoutBaseline) {
    struct Case {
        int x;
        int value;
        int row;
    };
    const Case cases[] = {{0, 0, 50}, {17, 125, 175}, {639, 255, 305}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        plotLiveSample(t.console, c.x, c.value);
        EXPECT_EQ(t.screen.pixel(c.x, c.row), kWhite);
        // A count of 1 over the full column height proves that plotting adds no baseline dot.
        EXPECT_EQ(testing::litPixels(t.screen, c.x, 0, 349), 1);
    }
}

TEST_F(LiveTraceTest, ANewSweepClearsTheScreenAndMarksColumns30To34OfTheBaseline) {
    t.console.printLine("OLD SWEEP");
    for (int x = 0; x < 640; ++x) plotLiveSample(t.console, x, x % 256);

    startLiveSweep(t.console);

    for (int x = 0; x < 640; ++x) {
        const bool marked = x >= 30 && x <= 34;
        // One lit pixel in a marked column, together with the colour check at row 175, proves that
        // nothing of the old sweep remains there.
        ASSERT_EQ(testing::litPixels(t.screen, x, 0, 349), marked ? 1 : 0) << x;
        if (marked) {
            ASSERT_EQ(t.screen.pixel(x, 175), kMagenta) << x;
        }
    }
    EXPECT_EQ(t.screen.cell(1, 1), ' ');
}

}  // namespace
}  // namespace korvalen
