/*
 * Runs the complete buffer view: rate prompt, first page, then one page per key until the view is
 * left. Keys are queued before each call, and the page left on the screen is read back as dot rows
 * and compared with the rows of the expected slots. Most runs end with ProgramEnd when the queue
 * is empty, which leaves the last page in place for the comparison. The remaining cases cover how
 * a view ends, the label above the trace and stop positions or samples that are out of range.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/trace_probe.h"
#include "display/trace_view.h"
#include "platform/errors.h"
#include "shell/program_state.h"
#include "support/test_platform.h"

namespace korvalen {
namespace {

using testing::errorCodeOf;
using testing::slotsOf;

// The trace lies below the two header rows (pixel rows 0..27).
constexpr int kBelowHeader = 28;

struct TraceViewTest : ::testing::Test {
    TraceViewTest() {
        t.screen.setScreenMode(9);
        state.buffer1.samples = testing::identifyingSamples();
        state.buffer2.samples = testing::identifyingSamples();
    }

    // The slots the page on the screen shows, read off its dots.
    [[nodiscard]] std::vector<int> shownRows() const {
        // The search starts below the header because white pixels of the label text could
        // otherwise be taken for trace dots.
        return testing::whiteRows(t.screen, kBelowHeader, 349);
    }
    [[nodiscard]] std::vector<int> rowsOf(const std::vector<int>& slots) const {
        // Buffer 1 serves as the reference for both views, which works because the constructor
        // fills both buffers with the same samples.
        return testing::expectedRows(state.buffer1.samples, slots, testing::fullScreenRow);
    }

    testing::TestPlatform t;
    ProgramState state;
};

// A view that is still waiting for a key ends the test's run with ProgramEnd
// once the typed keys are used up.
TEST_F(TraceViewTest, FirstPageEndsAtTheStopPositionAtTheChosenRate) {
    struct Case {
        float stopIndex;
        const char* rateEntry;
        std::vector<int> slots;
    };
    // The start is the stop position minus 639 slots whatever the rate, and a negative start
    // becomes 0. At rate 3 a stop of 3000 therefore starts at 2361, and the page runs on to slot
    // 4278.
    const Case cases[] = {
        {0, "1", testing::plainPage(0, 1)},
        {500, "1", testing::plainPage(0, 1)},  // a stop before slot 639 does not end the page
        {639, "1", testing::plainPage(0, 1)},
        {1000.5f, "1", testing::plainPage(362, 1)},
        {1001.5f, "1", testing::plainPage(362, 1)},
        {12799, "1", testing::plainPage(12160, 1)},
        {3000, "3", testing::plainPage(2361, 3)},
        {5000, "2.9", testing::plainPage(4361, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stopIndex) + " rate " + c.rateEntry);
        state.buffer1.stopIndex = c.stopIndex;
        t.type(std::string(c.rateEntry) + "{Enter}");
        EXPECT_THROW(viewBuffer(t.console, state.buffer1, kBuffer1WrapAfter, 1), ProgramEnd);
        EXPECT_EQ(shownRows(), rowsOf(c.slots));
    }
}

TEST_F(TraceViewTest, KeysMoveToThePageTheyName) {
    struct Case {
        const char* rateEntry;
        const char* keys;
        std::vector<int> slots;
    };
    // The first page shows 1000..1639 and leaves the index at 1640.
    const Case cases[] = {
        {"1", ">", testing::plainPage(990, 1)},
        {"1", ".", testing::plainPage(990, 1)},
        {"1", ",", testing::plainPage(1010, 1)},
        {"1", "<", testing::plainPage(1010, 1)},
        {"1", "B", testing::plainPage(360, 1)},
        {"1", "b", testing::plainPage(360, 1)},
        {"1", " ", testing::plainPage(1640, 1)},
        {"1", "C", testing::plainPage(1640, 1)},
        {"1", "{Up}", testing::plainPage(1640, 1)},
        {"1", ">>", testing::plainPage(980, 1)},  // typed ahead: one key per page
        // 4200 - 6400 comes round to 10599, and that page wraps after 12800.
        {"5", "b", slotsOf({{10599, 12799, 5}, {0, 990, 5}})},
    };
    state.buffer1.stopIndex = 1639;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + " rate " + c.rateEntry);
        t.type(std::string(c.rateEntry) + "{Enter}" + c.keys);
        EXPECT_THROW(viewBuffer(t.console, state.buffer1, kBuffer1WrapAfter, 1), ProgramEnd);
        EXPECT_EQ(shownRows(), rowsOf(c.slots));
    }
}

TEST_F(TraceViewTest, MOrmEndsTheViewAndLeavesLaterKeysQueued) {
    for (const char* leave : {"M", "m"}) {
        SCOPED_TRACE(leave);
        t.type(std::string("1{Enter} ") + leave + ">");
        EXPECT_NO_THROW(viewBuffer(t.console, state.buffer1, kBuffer1WrapAfter, 1));
        // Getting '>' back proves that the view stopped reading at the leave key. The poll also
        // empties the queue for the next pass.
        EXPECT_EQ(t.keyboard.poll(), Key::character('>'));
    }
}

TEST_F(TraceViewTest, BufferOneViewShowsSlot12800AndBufferTwoViewWrapsBeforeIt) {
    struct Case {
        const char* name;
        void (*command)(ProgramState&, Platform&);
        std::vector<int> slots;
    };
    const Case cases[] = {
        {"view 1", viewBuffer1, slotsOf({{12500, 12800}, {0, 338}})},
        {"view 2", viewBuffer2, slotsOf({{12500, 12799}, {0, 339}})},
    };
    // 13139 - 639 = 12500, so the first page runs over the end of the buffer and shows where each
    // view wraps.
    state.buffer1.stopIndex = 13139;
    state.buffer2.stopIndex = 13139;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.type("1{Enter}");
        EXPECT_THROW(c.command(state, t.platform), ProgramEnd);
        EXPECT_EQ(shownRows(), rowsOf(c.slots));
    }
}

TEST_F(TraceViewTest, OnlyTheBufferOneViewEndsByItselfAtTheEndOfTheBuffer) {
    struct Case {
        void (*command)(ProgramState&, Platform&);
        const char* keys;
        bool ends;
        std::vector<int> slots;
    };
    // stopIndex 12799 at rate 1: the first page shows 12160..12799.
    const Case cases[] = {
        {viewBuffer1, " ", true, testing::plainPage(12160, 1)},
        {viewBuffer1, "{Right}", true, testing::plainPage(12160, 1)},
        {viewBuffer1, ">", false, testing::plainPage(12150, 1)},
        {viewBuffer2, " ", false, testing::plainPage(0, 1)},
        {viewBuffer2, "    ", false, testing::plainPage(1920, 1)},
    };
    state.buffer1.stopIndex = 12799;
    state.buffer2.stopIndex = 12799;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command == viewBuffer1 ? "view 1 '" : "view 2 '") + c.keys + "'");
        t.type(std::string("1{Enter}") + c.keys);
        // A normal return means the view ended by itself, while ProgramEnd means it was still
        // waiting for a key. The page is compared in both cases, since ending does not erase it.
        if (c.ends) {
            EXPECT_NO_THROW(c.command(state, t.platform));
        } else {
            EXPECT_THROW(c.command(state, t.platform), ProgramEnd);
        }
        EXPECT_EQ(shownRows(), rowsOf(c.slots));
    }
}

TEST_F(TraceViewTest, EveryPageCarriesTheBuffersLabelOnTheTopTwoRows) {
    state.buffer2.captureDate = "12-20-2026";
    state.buffer2.captureTime = "09:30:15";
    state.buffer2.callsign = "W1AW";
    state.buffer2.comments = "14.070 MHZ QRP";
    // The space after the rate brings up a second page, so the label is checked on a redrawn page
    // and not just on the first.
    t.type("1{Enter} ");
    EXPECT_THROW(viewBuffer2(state, t.platform), ProgramEnd);

    const auto padded = [](std::string text) { return text + std::string(80 - text.size(), ' '); };
    EXPECT_EQ(t.screen.rowText(1), padded("12-20-2026    W1AW"));
    EXPECT_EQ(t.screen.rowText(2), padded("09:30:15      14.070 MHZ QRP"));
    EXPECT_EQ(t.screen.rowText(3), padded(""));
    EXPECT_EQ(t.screen.cursor().row, 3);
}

TEST_F(TraceViewTest, AsksForTheRateBelowThreeBlankLines) {
    // No keys are queued, so the run ends inside the prompt and leaves the question on the screen.
    // The menu starts on row 4, and its eleventh line, the question, is on row 14.
    EXPECT_THROW(viewBuffer1(state, t.platform), ProgramEnd);
    EXPECT_TRUE(t.screen.rowText(4).starts_with("                       ENTER SAMPLE RATE FOR VEWING"));
    EXPECT_TRUE(t.screen.rowText(14).starts_with("               ENTER SAMPLE RATE (0 TO 5) ? "));
}

TEST_F(TraceViewTest, LoadedValuesOutOfRangeEndTheViewWithAnError) {
    struct Case {
        const char* what;
        float stopIndex;
        int bigSampleSlot;
        int code;
    };
    // A stop of 14079 gives 13440, which fits 16 bits but lies beyond the last slot, so it fails
    // only when the page is drawn. 40000 - 639 = 39361 already fails in the subtraction.
    const Case cases[] = {
        {"sample of 32718 on the first page", 1639, 1200, errc::kOverflow},
        {"first slot 13440", 14079, -1, errc::kSubscriptOutOfRange},
        // stopIndex - 639 does not fit 16 bits: refused before the rate is asked.
        {"stopIndex 40000", 40000, -1, errc::kOverflow},
        {"stopIndex -40000", -40000, -1, errc::kOverflow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A view refused before the prompt leaves its typed rate unread, and on a shared platform
        // those keys would reach the next case.
        testing::TestPlatform fresh;
        fresh.screen.setScreenMode(9);
        BufferRecord record;
        record.stopIndex = c.stopIndex;
        if (c.bigSampleSlot >= 0) record.samples[c.bigSampleSlot] = 32718;
        fresh.type("1{Enter}");
        EXPECT_EQ(errorCodeOf([&] { viewBuffer(fresh.console, record, kBuffer1WrapAfter, 1); }), c.code);
    }
}

}  // namespace
}  // namespace korvalen
