/*
 * Draws single trace pages on a virtual screen and compares the dots with the slots that each page
 * should show. The index is passed by reference: it names the first slot on entry and the slot
 * after the last column on return, so a following page can go on from there. Sample values that
 * leave the screen are tolerated, but values that leave 16-bit arithmetic and start slots outside
 * the buffer raise errors.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "display/trace_page.h"
#include "display/trace_probe.h"
#include "platform/errors.h"
#include "support/test_platform.h"

namespace korvalen {
namespace {

using testing::errorCodeOf;
using testing::kColumns;
using testing::kMagenta;
using testing::kWhite;

struct TracePageTest : ::testing::Test {
    TracePageTest() { t.screen.setScreenMode(9); }
    testing::TestPlatform t;
};

TEST_F(TracePageTest, EachColumnIsAMagentaBaselineDotAndTheSampleDot) {
    const SampleBuffer samples = testing::identifyingSamples();
    std::int16_t index = 1000;
    drawTracePage(t.console, samples, index, 1, 12800);

    EXPECT_EQ(index, 1640);
    EXPECT_EQ(testing::whiteRows(t.screen, 0, 349),
              testing::expectedRows(samples, testing::plainPage(1000, 1), testing::fullScreenRow));
    for (int x = 0; x < kColumns; ++x) {
        ASSERT_EQ(t.screen.pixel(x, 175), kMagenta) << x;
        ASSERT_EQ(testing::litPixels(t.screen, x, 0, 349), 2) << x;
    }
}

TEST_F(TracePageTest, ASampleOf125CoversTheBaselineDot) {
    SampleBuffer samples;
    samples[11] = 125;
    std::int16_t index = 10;
    drawTracePage(t.console, samples, index, 1, 12800);
    EXPECT_EQ(t.screen.pixel(0, 175), kMagenta);
    EXPECT_EQ(t.screen.pixel(1, 175), kWhite);
    // A single lit pixel means the white dot replaced the magenta one on row 175, so the sample
    // has to win over the baseline wherever they meet.
    EXPECT_EQ(testing::litPixels(t.screen, 1, 0, 349), 1);
}

TEST_F(TracePageTest, APagePastWrapAfterGoesOnAtSlotZero) {
    struct Case {
        int first;
        float rate;
        int wrapAfter;
        std::vector<int> slots;
        int indexAfter;
    };
    // The slots of each case add up to 640 columns: 12500 to 12800 fills 301 and 0 to 338 the
    // other 339. In the fourth case the last column shows 12799 and the step to 12801 wraps, so
    // the returned index is already 0.
    const Case cases[] = {
        {12500, 1, 12800, testing::slotsOf({{12500, 12800}, {0, 338}}), 339},
        {12500, 1, 12799, testing::slotsOf({{12500, 12799}, {0, 339}}), 340},
        // 12799 + 2 goes to 0, not 1.
        {12001, 2, 12800, testing::slotsOf({{12001, 12799, 2}, {0, 478, 2}}), 480},
        {11521, 2, 12800, testing::plainPage(11521, 2), 0},
        {7000, 5, 12799, testing::plainPage(7000, 5), 10200},
    };
    const SampleBuffer samples = testing::identifyingSamples();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " rate " + std::to_string(c.rate) + " wrap " +
                     std::to_string(c.wrapAfter));
        // whiteRows stops at the topmost white pixel of a column, so a dot left by the previous
        // case could hide the one under test.
        t.console.clearScreen();
        std::int16_t index = static_cast<std::int16_t>(c.first);
        drawTracePage(t.console, samples, index, c.rate, c.wrapAfter);
        EXPECT_EQ(index, c.indexAfter);
        EXPECT_EQ(testing::whiteRows(t.screen, 0, 349),
                  testing::expectedRows(samples, c.slots, testing::fullScreenRow));
    }
}

// Only a loaded file can hold such values; a dot off the screen is simply not drawn.
TEST_F(TracePageTest, DotsOffTheScreenAreDroppedSilently) {
    SampleBuffer samples;
    // With 50 added, 300 and -51 fall on rows 350 and -1, just outside, while 299 and -50 fall on
    // the edge rows 349 and 0. The first two columns therefore keep only their baseline dot.
    samples[0] = 300;
    samples[1] = -51;
    samples[2] = 299;
    samples[3] = -50;
    std::int16_t index = 0;
    drawTracePage(t.console, samples, index, 1, 12800);
    EXPECT_EQ(testing::litPixels(t.screen, 0, 0, 349), 1);
    EXPECT_EQ(testing::litPixels(t.screen, 1, 0, 349), 1);
    EXPECT_EQ(t.screen.pixel(2, 349), kWhite);
    EXPECT_EQ(t.screen.pixel(3, 0), kWhite);
}

TEST_F(TracePageTest, LoadedValuesOutOfRangeRaiseOverflowOrSubscriptErrors) {
    struct Case {
        const char* what;
        int first;
        int bigSlot;
        int code;
    };
    // A bigSlot of -1 means that no oversized sample is stored, and code 0 means that nothing was
    // raised. A start slot beyond 12800 is not wrapped, since wrapping applies only when the index
    // advances.
    const Case cases[] = {
        {"sample of 32718", 0, 5, errc::kOverflow},
        {"sample of 32717 fits", 0, -1, 0},
        {"first slot 13440", 13440, -1, errc::kSubscriptOutOfRange},
        {"first slot 12801", 12801, -1, errc::kSubscriptOutOfRange},
        {"first slot -1", -1, -1, errc::kSubscriptOutOfRange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SampleBuffer samples;
        // Present in every case: 32717 + 50 = 32767 is the largest row that still fits, far off
        // the screen yet no error.
        samples[7] = 32717;
        if (c.bigSlot >= 0) samples[c.bigSlot] = 32718;
        std::int16_t index = static_cast<std::int16_t>(c.first);
        EXPECT_EQ(errorCodeOf([&] { drawTracePage(t.console, samples, index, 1, 12800); }), c.code);
    }
}

}  // namespace
}  // namespace korvalen
