/*
 * Drives compareBuffers with typed keys and reads the result back from the screen's pixels. The
 * upper half pages buffer 1 and the lower half buffer 2; C hands the keys from one half to the
 * other, and M leaves the view. Keys are queued before the call, and when they run out the wait
 * for another ends in ProgramEnd, which is how most tests stop the view and look at its last
 * picture. Since that skips the view's own way out, tests that go on with the same screen reset
 * its drawing area themselves.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "display/compare_view.h"
#include "display/trace_probe.h"
#include "platform/errors.h"
#include "shell/program_state.h"
#include "support/test_platform.h"

namespace korvalen {
namespace {

using testing::errorCodeOf;
using testing::plainPage;
using testing::slotsOf;

// One entry for each of the 640 columns, with -1 where a column has no white pixel.
const std::vector<int> kNoPage(640, -1);

struct CompareViewTest : ::testing::Test {
    CompareViewTest() {
        t.screen.setScreenMode(9);
        state.buffer1.samples = testing::identifyingSamples();
        state.buffer2.samples = testing::identifyingSamples();
    }

    [[nodiscard]] std::vector<int> upperRows() const { return testing::whiteRows(t.screen, 0, 174); }
    [[nodiscard]] std::vector<int> lowerRows() const { return testing::whiteRows(t.screen, 176, 349); }
    // Expected rows come from buffer 1 for the lower half too, which holds only while both buffers
    // have the same samples, as the constructor sets them. A test that gives them different
    // samples cannot use this.
    [[nodiscard]] std::vector<int> rowsIn(const PixelRect& half, const std::vector<int>& slots) const {
        if (slots.empty()) return kNoPage;
        return testing::expectedRows(state.buffer1.samples, slots, testing::halfRow(half));
    }

    testing::TestPlatform t;
    ProgramState state;
};

TEST_F(CompareViewTest, EachHalfPagesItsBufferAndCHandsTheKeysOver) {
    struct Case {
        float stop1;
        float stop2;
        const char* typed;  // the rate entry and the keys
        std::vector<int> upper;
        std::vector<int> lower;  // empty: the lower half was never shown
    };
    // A first page starts 639 slots times the rate before the stop index: 3000 gives 2361. Buffer
    // 2 goes back as much again at the first hand-over, so 5000 gives 4361 and then 3722. Coming
    // back to a half moves its page on by one slot, > moves it back by 10 and b by 640. In the
    // wrapping case 12900 and 13539 both lead to 12261: 539 slots up to 12799, then 101 from slot
    // 0, fill the 640 columns.
    const Case cases[] = {
        {3000, 5000, "1{Enter}", plainPage(2361, 1), {}},
        {3000, 5000, "1{Enter}C", plainPage(2361, 1), plainPage(3722, 1)},
        {3000, 5000, "1{Enter}CC", plainPage(2362, 1), plainPage(3722, 1)},
        {3000, 5000, "1{Enter}CCc", plainPage(2362, 1), plainPage(3723, 1)},
        {3000, 5000, "1{Enter}>", plainPage(2351, 1), {}},
        {3000, 5000, "1{Enter}C>", plainPage(2361, 1), plainPage(3712, 1)},
        {3000, 5000, "1{Enter}Cb", plainPage(2361, 1), plainPage(3082, 1)},
        // The first hand-over takes buffer 2's start back 1278 slots at rate 2.
        {3000, 5000, "2{Enter}C", plainPage(2361, 2), plainPage(3083, 2)},
        // -539, then -1178 at the hand-over: clamped to 0 when the half is entered.
        {100, 100, "1{Enter}C", plainPage(0, 1), plainPage(0, 1)},
        // Both halves wrap after 12799, buffer 1 too.
        {12900, 13539, "1{Enter}C", slotsOf({{12261, 12799}, {0, 100}}), slotsOf({{12261, 12799}, {0, 100}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stop1) + "/" + std::to_string(c.stop2) + " " + c.typed);
        state.buffer1.stopIndex = c.stop1;
        state.buffer2.stopIndex = c.stop2;
        t.type(c.typed);
        // Still waiting for a key: the view never ends by itself.
        EXPECT_THROW(compareBuffers(state, t.platform), ProgramEnd);
        EXPECT_EQ(upperRows(), rowsIn(kUpperHalf, c.upper));
        EXPECT_EQ(lowerRows(), rowsIn(kLowerHalf, c.lower));
        // The next case needs a bare screen: where the lower half is never shown, it expects no
        // white pixel there at all.
        t.screen.resetDrawingArea();
        t.console.clearScreen();
    }
}

TEST_F(CompareViewTest, HalvesAreHalfHeightAndRow175IsNeverDrawn) {
    // Neighbouring slots alternate between 0 and 255, so each column's dot lies at one end or the
    // other of the half's range.
    for (int slot = 0; slot < kCaptureLength; ++slot) {
        const std::int16_t value = slot % 2 == 0 ? 0 : 255;
        state.buffer1.samples[slot] = value;
        state.buffer2.samples[slot] = value;
    }
    state.buffer1.stopIndex = 3000;
    state.buffer2.stopIndex = 5000;
    t.type("1{Enter}CC>");
    EXPECT_THROW(compareBuffers(state, t.platform), ProgramEnd);

    struct Half {
        PixelRect rect;
        int baseline;
        int lowest;
        int highest;
    };
    // The lower rows are not simply the upper ones plus 176: that holds for 87 and 263 and for 25
    // and 201, but 152 goes with 327, not 328.
    const Half halves[] = {{kUpperHalf, 87, 25, 152}, {kLowerHalf, 263, 201, 327}};
    for (const Half& half : halves) {
        SCOPED_TRACE(half.baseline);
        for (int x = 0; x < 640; ++x) {
            ASSERT_EQ(t.screen.pixel(x, half.baseline), testing::kMagenta) << x;
            ASSERT_TRUE(t.screen.pixel(x, half.lowest) == testing::kWhite ||
                        t.screen.pixel(x, half.highest) == testing::kWhite)
                << x;
            // Two lit pixels are the baseline and one dot. A third would be a remnant of an
            // earlier page, which the keys CC> have replaced by now.
            ASSERT_EQ(testing::litPixels(t.screen, x, half.rect.y1, half.rect.y2), 2) << x;
        }
    }
    for (int x = 0; x < 640; ++x) ASSERT_EQ(t.screen.pixel(x, 175), 0) << x;
}

TEST_F(CompareViewTest, LowerHalfKeepsWhatThePromptLeftUntilTheFirstHandOver) {
    state.buffer1.stopIndex = 3000;
    state.buffer2.stopIndex = 5000;
    const auto litInRedoRow = [this] {
        int lit = 0;
        for (int x = 0; x < 640; ++x) lit += testing::litPixels(t.screen, x, 182, 195);
        return lit;
    };
    // The refused entry pushes "Redo from start" onto text row 14 (pixel rows 182..195).
    t.type("ABC{Enter}1{Enter}");
    EXPECT_THROW(compareBuffers(state, t.platform), ProgramEnd);
    EXPECT_TRUE(t.screen.rowText(14).starts_with("Redo from start"));
    EXPECT_GT(litInRedoRow(), 0);
    // The lower baseline would be magenta on row 263, so its absence shows that this half has not
    // been drawn yet.
    for (int x = 0; x < 640; ++x) ASSERT_NE(t.screen.pixel(x, 263), testing::kMagenta) << x;

    t.screen.resetDrawingArea();
    t.type("ABC{Enter}1{Enter}C");
    EXPECT_THROW(compareBuffers(state, t.platform), ProgramEnd);
    // The message is typed up again in this run, and its white pixels would upset these rows if
    // the hand-over did not wipe the half first.
    EXPECT_EQ(lowerRows(), rowsIn(kLowerHalf, plainPage(3722, 1)));
    // Only the baseline and the sample dot are left of each column; a dot may cover the baseline.
    for (int x = 0; x < 640; ++x) ASSERT_LE(testing::litPixels(t.screen, x, 176, 349), 2) << x;
}

TEST_F(CompareViewTest, MOrmLeavesThroughARealModeChange) {
    for (const char* keys : {"M", "m", "CM", "Cm", "C>Cm"}) {
        SCOPED_TRACE(keys);
        // A background other than 0 makes the check below meaningful: it can only be 0 again if
        // leaving the view reset it.
        t.console.setBackground(1);
        // The X must still be waiting afterwards, which shows that the view read no key beyond M.
        t.type(std::string("1{Enter}") + keys + "X");
        EXPECT_NO_THROW(compareBuffers(state, t.platform));

        EXPECT_EQ(t.keyboard.poll(), Key::character('X'));
        EXPECT_EQ(t.screen.mode().number, 9);
        EXPECT_FALSE(t.screen.viewport().has_value());
        EXPECT_FALSE(t.screen.window().has_value());
        EXPECT_EQ(t.screen.foreground(), 15);
        EXPECT_EQ(t.screen.background(), 0);
        EXPECT_EQ(t.screen.cursor().row, 1);
        EXPECT_EQ(t.screen.cursor().column, 1);
        int lit = 0;
        for (int x = 0; x < 640; ++x) lit += testing::litPixels(t.screen, x, 0, 349);
        EXPECT_EQ(lit, 0);
    }
}

TEST_F(CompareViewTest, FailuresFromLoadedDataOrTheDisplayReachTheCaller) {
    struct Case {
        const char* what;
        float stop1;
        float stop2;
        int bigSampleSlot;  // in buffer 2, -1 for none
        const char* typed;
        std::set<int> unavailableModes;
        int code;
    };
    // Slot 4000 lies on the first lower page, 3722 to 4361. A stop index of 14079 gives a start of
    // 13440, past the last slot, 12799, and is not wrapped. The stop index 40000 fails without any
    // C typed, so buffer 2's start is worked out before its half is shown. The last case shows
    // that leaving passes through mode 12.
    const Case cases[] = {
        {"sample of 32718 on the first lower page", 3000, 5000, 4000, "1{Enter}C", {}, errc::kOverflow},
        {"buffer 1 first slot 13440", 14079, 5000, -1, "1{Enter}", {}, errc::kSubscriptOutOfRange},
        {"buffer 2 stopIndex beyond 16 bits", 3000, 40000, -1, "1{Enter}", {}, errc::kOverflow},
        {"mode 12 unavailable on leaving", 3000, 5000, -1, "1{Enter}M", {12}, errc::kIllegalFunctionCall},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own platform, because the unavailable modes are fixed when it is
        // made, and a new state, so that no bad value carries over.
        testing::TestPlatform fresh(LocalTime{}, c.unavailableModes);
        fresh.screen.setScreenMode(9);
        ProgramState loaded;
        loaded.buffer1.stopIndex = c.stop1;
        loaded.buffer2.stopIndex = c.stop2;
        if (c.bigSampleSlot >= 0) loaded.buffer2.samples[c.bigSampleSlot] = 32718;
        fresh.type(c.typed);
        EXPECT_EQ(errorCodeOf([&] { compareBuffers(loaded, fresh.platform); }), c.code);
    }
}

}  // namespace
}  // namespace korvalen
