/*
 * Pins down the index arithmetic behind the trace pages without drawing anything. A page start is
 * derived from the stop position, each column advances the slot by the rate, and keys then move
 * the index that the finished page left behind. Results must fit 16 bits, and the cases sit on
 * both sides of the limits where a value wraps, rounds or raises overflow.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "display/trace_arithmetic.h"
#include "display/trace_probe.h"

namespace korvalen {
namespace {

using testing::errorCodeOf;

TEST(TraceArithmetic, FirstPageIndexEndsThePageAtTheStopPosition) {
    struct Case {
        float stopIndex;
        int expected;
    };
    // The start is stopIndex - 639, rounded to the nearest integer with ties going to the even
    // one. Negative starts are returned as they are: 0 gives -639. The last two cases land exactly
    // on the 16-bit limits.
    const Case cases[] = {
        {639, 0},       {0, -639},      {1000.5f, 362},  // 361.5 rounds to the even 362
        {1001.5f, 362},                                  // and so does 362.5
        {12799, 12160}, {14079, 13440}, {-32129, -32768}, {33406, 32767},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stopIndex);
        EXPECT_EQ(firstPageIndex(c.stopIndex), c.expected);
    }
}

// Only a hand-edited file can hold such a stop position; it fails like any
// other 16-bit arithmetic that leaves its range.
TEST(TraceArithmetic, FirstPageIndexOutsideSixteenBitsOverflows) {
    for (const float stopIndex : {33407.0f, -32130.0f, 1e30f}) {
        SCOPED_TRACE(stopIndex);
        EXPECT_EQ(errorCodeOf([&] { (void)firstPageIndex(stopIndex); }), errc::kOverflow);
    }
}

TEST(TraceArithmetic, NextTraceSlotWrapsToZeroPastWrapAfter) {
    struct Case {
        int index;
        float rate;
        int wrapAfter;
        int expected;
    };
    // wrapAfter is itself still a valid slot: 12794 + 5 = 12799 stays, while 12795 + 5 = 12800
    // exceeds 12799 and restarts at 0.
    const Case cases[] = {
        {100, 1, 12800, 101}, {12799, 1, 12800, 12800}, {12800, 1, 12800, 0},
        {12799, 1, 12799, 0}, {12798, 2, 12800, 12800}, {12799, 2, 12800, 0},  // not 1: the rest is dropped
        {12795, 5, 12799, 0}, {12794, 5, 12799, 12799}, {0, 3, 12799, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " rate " + std::to_string(c.rate) + " wrap " +
                     std::to_string(c.wrapAfter));
        EXPECT_EQ(nextTraceSlot(static_cast<std::int16_t>(c.index), c.rate, c.wrapAfter), c.expected);
    }
}

TEST(TraceArithmetic, IndexAfterKeyMovesBackAndComesRoundBy12799) {
    struct Case {
        int index;
        Key key;
        float rate;
        int expected;
    };
    // The index passed in is one step past the drawn page, so a page that began at 1000 leaves
    // 1640 at rate 1. Going back 650 columns starts the next page 10 earlier, 630 starts it 10
    // later, and 1280 shows the page before. Each distance is multiplied by the rate.
    const Case cases[] = {
        {1640, Key::character('>'), 1, 990},
        {1640, Key::character('.'), 1, 990},
        {1640, Key::character(','), 1, 1010},
        {1640, Key::character('<'), 1, 1010},
        {1640, Key::character('B'), 1, 360},
        {1640, Key::character('b'), 1, 360},
        {300, Key::character('>'), 1, 12449},  // -350 comes round by 12799, not 12800
        {1000, Key::character('b'), 5, 7399},  // -5400
        {650, Key::character('>'), 1, 0},      // zero is not negative
        {12800, Key::character('>'), 1, 12150},
        {1640, Key::character(' '), 1, 1640},
        {1640, Key::character('C'), 1, 1640},
        {1640, Key::character('n'), 1, 1640},
        {1640, Key::extended(scan::kUp), 5, 1640},
        {1640, Key::extended(static_cast<std::uint8_t>('>')), 1, 1640},  // an extended key is never ">"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " key '" + std::string(c.key.text()) + "' rate " +
                     std::to_string(c.rate));
        EXPECT_EQ(indexAfterKey(static_cast<std::int16_t>(c.index), c.key, c.rate), c.expected);
    }
}

TEST(TraceArithmetic, IndexAfterSwitchGoesBack639ColumnsWithoutWrapping) {
    struct Case {
        int index;
        float rate;
        int expected;
    };
    // Negative results are kept here, unlike after a key: 639 - 639 * 5 = -2556.
    const Case cases[] = {
        {3640, 1, 3001}, {4361, 1, 3722}, {-539, 1, -1178}, {4361, 2, 3083}, {639, 5, -2556}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " rate " + std::to_string(c.rate));
        EXPECT_EQ(indexAfterSwitch(static_cast<std::int16_t>(c.index), c.rate), c.expected);
    }
    EXPECT_EQ(errorCodeOf([] { (void)indexAfterSwitch(-32500, 1); }), errc::kOverflow);
}

TEST(TraceArithmetic, SampleRowIsValuePlusFiftyInSixteenBits) {
    EXPECT_EQ(sampleRow(0), 50);
    EXPECT_EQ(sampleRow(125), kBaselineRow);
    EXPECT_EQ(sampleRow(255), 305);
    EXPECT_EQ(sampleRow(-32768), -32718);
    EXPECT_EQ(sampleRow(32717), 32767);
    EXPECT_EQ(errorCodeOf([] { (void)sampleRow(32718); }), errc::kOverflow);
}

TEST(TraceArithmetic, OnlyMAndmLeave) {
    EXPECT_TRUE(isLeaveKey(Key::character('M')));
    EXPECT_TRUE(isLeaveKey(Key::character('m')));
    EXPECT_FALSE(isLeaveKey(Key::character('N')));
    // Key kinds must be told apart before codes are compared: the right arrow's PC scan code is
    // 77, which is also the character code of M.
    EXPECT_FALSE(isLeaveKey(Key::extended(static_cast<std::uint8_t>('M'))));
}

}  // namespace
}  // namespace korvalen
