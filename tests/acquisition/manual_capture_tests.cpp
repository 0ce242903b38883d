/*
 * Runs the three keyboard-stopped capture commands against a simulated port and checks what they
 * leave in buffer 1, on the screen and in the program state. A test first queues its keys in the
 * order the command will ask for them: the delay number for Z, the stop key after a given number
 * of samples, then the two label texts. The command then runs to its end in the same thread, so
 * anything that must be seen during sampling is read in a hook that fires just before the keys of
 * its step are pushed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "acquisition/capture_rig.h"
#include "acquisition/manual_capture.h"
#include "platform/errors.h"

namespace korvalen {
namespace {

using testing::CaptureRig;
using testing::expectedRing;
using testing::rampSample;
using testing::trimmedRow;

// kI draws a live trace, kD shows only text while it samples, and kZ first asks for a delay number
// and then pauses after each sample.
enum class Mode { kI, kD, kZ };

const char* nameOf(Mode mode) {
    return mode == Mode::kI ? "I" : mode == Mode::kD ? "D" : "Z";
}

void runCapture(Mode mode, CaptureRig& rig) {
    switch (mode) {
        case Mode::kI:
            captureWithDisplay(rig.state, rig.platform);
            break;
        case Mode::kD:
            captureNoDisplay(rig.state, rig.platform);
            break;
        case Mode::kZ:
            captureWithDelay(rig.state, rig.platform);
            break;
    }
}

// Z asks for its delay number first; the others start sampling at once.
void answerDelayPrompt(Mode mode, CaptureRig& rig, std::string_view answer = "0\r") {
    // Must be called before the stop key is scheduled: the steps are handed out strictly in order,
    // and a stop key queued first would leave Z's prompt with nothing to read.
    if (mode == Mode::kZ) rig.keys.atKeyWait(answer);
}

// Empty answers to CALLSIGN and FREQUENCY AND COMMENTS.
void answerLabelPrompts(CaptureRig& rig, std::string_view callsign = "\r", std::string_view comments = "\r") {
    // Both steps wait for a blocking read, so they stay unused while the sampling loop polls and
    // are given only once the capture asks for its labels.
    rig.keys.atKeyWait(callsign).atKeyWait(comments);
}

TEST(ManualCapture, StopsAtTheKeyAndMarksTheStopPosition) {
    struct Case {
        Mode mode;
        std::uint64_t keyAfterSamples;  // 0: the key is already waiting
        float stopIndex;
    };
    // The stop index is the number of samples modulo 12,800. For 13,100 samples it is 300: slots 0
    // to 299 hold the second lap, slots 300 to 12799 the rest of the first, and the markers then
    // cover 296 to 300.
    const Case cases[] = {
        // One sample, then the key: its slot 0 is overwritten by the markers at 0..4.
        {Mode::kD, 0, 1},
        {Mode::kI, 0, 1},
        {Mode::kZ, 0, 1},
        {Mode::kD, 2, 2},
        {Mode::kD, 1000, 1000},  // no wrap: 1001..12799 stay 0
        {Mode::kD, 12799, 12799},
        // Right after the 12,800th sample: markers on the oldest samples at 0..4.
        {Mode::kD, 12800, 0},
        {Mode::kD, 12801, 1},
        {Mode::kD, 12800 + 300, 300},  // wrapped: the last 12,800 samples
        {Mode::kD, 3 * 12800 + 5, 5},
        {Mode::kI, 12800 + 300, 300},
        {Mode::kZ, 12800 + 300, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(nameOf(c.mode)) + " key after " + std::to_string(c.keyAfterSamples));
        CaptureRig rig;
        if (c.keyAfterSamples == 0) {
            // These keys are in the queue before the command starts, so Z has to find its delay
            // answer ahead of the stop key.
            rig.test.type(c.mode == Mode::kZ ? "0{Enter}x" : "x");
        } else {
            answerDelayPrompt(c.mode, rig);
            rig.keys.afterSamples(c.keyAfterSamples, "x");
        }
        answerLabelPrompts(rig);
        // Slot 12800 lies one past the last slot that sampling fills, so only the erase at the
        // start can turn this 77 into the 0 expected below.
        rig.state.buffer1.samples[kCaptureLength] = 77;  // erased like every other slot

        runCapture(c.mode, rig);

        // The loop takes a sample before it first looks for a key, so a key that is already
        // waiting still yields one sample.
        const std::uint64_t taken = std::max<std::uint64_t>(c.keyAfterSamples, 1);
        EXPECT_EQ(rig.samplesTaken(), taken);
        EXPECT_EQ(rig.state.buffer1.stopIndex, c.stopIndex);
        // A finished capture leaves the index at 13000 wherever it stopped, beyond the last slot;
        // an interrupted one keeps its position.
        EXPECT_EQ(rig.state.captureIndex, 13000);
        EXPECT_EQ(rig.state.buffer1.samples[kCaptureLength], 0);
        EXPECT_TRUE(rig.state.buffer1.samples == expectedRing(taken));
    }
}

TEST(ManualCapture, AWrappedCaptureHoldsTheLast12800SamplesInTimeOrder) {
    CaptureRig rig;
    const std::uint64_t taken = 2 * 12800 + 4321;
    rig.keys.afterSamples(taken, "x");
    answerLabelPrompts(rig);
    captureNoDisplay(rig.state, rig.platform);

    // From the stop slot (the oldest, now a marker) round to the slot before it (the newest).
    const int stop = static_cast<int>(rig.state.buffer1.stopIndex);
    ASSERT_EQ(stop, 4321);
    for (int age = 0; age < kCaptureLength; ++age) {
        const int slot = (stop + age) % kCaptureLength;
        // The five markers replaced the oldest sample, in slot 4321, and the four newest, in slots
        // 4317 to 4320, so those slots have no sample to compare.
        if (slot >= stop - 4 && slot <= stop) continue;
        ASSERT_EQ(rig.state.buffer1.samples[slot], rampSample(taken - kCaptureLength + age))
            << "slot " << slot;
    }
}

TEST(ManualCapture, ShowsItsScreenWhileSampling) {
    struct Case {
        Mode mode;
        std::vector<std::string> rows;  // rows 1.. while the capture runs
    };
    // Z showed its delay prompt on row 3, so finding exactly this text there also proves that the
    // prompt was cleared before sampling.
    const std::string dataBeingTaken = "                          DATA BEING TAKEN";
    const std::string pressAnyKey = "                     PRESS ANY KEY TO STOP INPUT";
    const Case cases[] = {
        {Mode::kI, {"", "", "", ""}},
        {Mode::kD, {"", "", dataBeingTaken, pressAnyKey}},
        {Mode::kZ, {"", "", dataBeingTaken, pressAnyKey}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(nameOf(c.mode));
        CaptureRig rig;
        answerDelayPrompt(c.mode, rig);
        std::vector<std::string> seen;
        // The hook runs on the poll that finds ten samples taken, before the stop key is pushed,
        // so the rows are those of a capture still running.
        rig.keys.afterSamples(10, "x", [&] {
            for (int row = 1; row <= 4; ++row) seen.push_back(trimmedRow(rig, row));
        });
        answerLabelPrompts(rig);
        runCapture(c.mode, rig);
        EXPECT_EQ(seen, c.rows);
    }
}

TEST(ManualCapture, DelayPromptHasNoQuestionMarkAndEachSampleWaitsItsSteps) {
    CaptureRig rig;
    // The rig sets a step length of 0, which would make the pauses too short to measure.
    rig.platform.delayStepNs = 1'000'000;
    std::string promptRow;
    int cursorColumn = 0;
    rig.keys.atKeyWait("3\r", [&] {
        promptRow = rig.test.screen.rowText(3);
        cursorColumn = rig.test.screen.cursor().column;
    });
    rig.keys.afterSamples(10, "x");
    answerLabelPrompts(rig);

    // The pauses pass in real time, which the rig's simulated capture clock does not follow. Only
    // a lower limit is checked, as a busy machine may stretch them.
    const auto start = std::chrono::steady_clock::now();
    captureWithDelay(rig.state, rig.platform);
    const auto elapsed = std::chrono::steady_clock::now() - start;

    // The prompt fills 25 characters with its two trailing blanks; a question mark printed after
    // it would push the cursor beyond column 25.
    EXPECT_EQ(promptRow.substr(0, 25), "    ENTER DELAY NUMBER:  ");
    EXPECT_EQ(cursorColumn, 25);  // right after the prompt's trailing space
    // Three steps of 1 ms after each of the ten samples, the last one included.
    EXPECT_GE(elapsed, std::chrono::milliseconds(30));
    EXPECT_EQ(rig.state.buffer1.stopIndex, 10);
}

TEST(ManualCapture, LiveTraceDrawsEachSampleAndMarksEveryPageButTheFirst) {
    constexpr int kMarkRow = 175;
    constexpr int kMagenta = 5;
    constexpr int kWhite = 15;
    struct Case {
        std::uint64_t keyAfterSamples;
        bool marked;
        int columnsDrawn;  // of the page on screen when the key came
    };
    // A page holds 640 samples, one per column. After 13,500 samples, 21 full pages (13,440) are
    // gone and 60 columns of the next are drawn.
    const Case cases[] = {
        {320, false, 320},
        {640, true, 0},  // a full page: the sweep has just started afresh
        {640 + 100, true, 100},
        {12800 + 700, true, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyAfterSamples);
        CaptureRig rig;
        std::vector<int> markPixels;
        std::vector<int> dotPixels;
        std::vector<int> columnHasPixels;
        rig.keys.afterSamples(c.keyAfterSamples, "x", [&] {
            const VirtualScreen& screen = rig.test.screen;
            for (int x = 30; x <= 34; ++x) markPixels.push_back(screen.pixel(x, kMarkRow));
            const std::uint64_t pageStart = c.keyAfterSamples - static_cast<std::uint64_t>(c.columnsDrawn);
            for (int x = 0; x < 640; ++x) {
                int lit = 0;
                // Counts the lit pixels of the column without the page mark, so a drawn column
                // must give exactly 1 and leftovers of an earlier page would show up as extra
                // pixels.
                for (int y = 0; y < 350; ++y)
                    lit += screen.pixel(x, y) != 0 && !(y == kMarkRow && x >= 30 && x <= 34);
                columnHasPixels.push_back(lit);
                // A sample is drawn 50 rows below its value. With 740 samples the page starts at
                // sample 640, so column 10 shows sample 650, whose value is 138, at row 188.
                if (x < c.columnsDrawn) dotPixels.push_back(screen.pixel(x, rampSample(pageStart + x) + 50));
            }
        });
        answerLabelPrompts(rig);
        captureWithDisplay(rig.state, rig.platform);

        EXPECT_EQ(markPixels, std::vector<int>(5, c.marked ? kMagenta : 0));
        EXPECT_EQ(dotPixels, std::vector<int>(static_cast<std::size_t>(c.columnsDrawn), kWhite));
        for (int x = 0; x < 640; ++x) {
            ASSERT_EQ(columnHasPixels[static_cast<std::size_t>(x)], x < c.columnsDrawn ? 1 : 0)
                << "column " << x;
        }
    }
}

TEST(ManualCapture, LabelsWithTheTypedTextsAndKeepsTheRest) {
    CaptureRig rig;
    rig.state.buffer1.callsign = "OLD CALL";
    rig.state.buffer1.spareText = {"S1", "S2", "S3"};
    rig.state.buffer1.spareCount = {1, -2, 3};
    rig.state.buffer2.callsign = "BUFFER 2";
    rig.state.buffer2.samples[5] = 42;
    // A full copy taken before the capture, so that a change to any compared field of buffer 2 is
    // noticed, not just to the two set here.
    const BufferRecord buffer2Before = rig.state.buffer2;
    rig.keys.afterSamples(50, "x");
    answerLabelPrompts(rig, "W1AW\r", "14.070 MHZ CW\r");

    captureNoDisplay(rig.state, rig.platform);

    const BufferRecord& record = rig.state.buffer1;
    EXPECT_EQ(record.callsign, "W1AW");
    EXPECT_EQ(record.comments, "14.070 MHZ CW");
    EXPECT_EQ(record.captureDate, "07-04-1990");
    EXPECT_EQ(record.captureTime, "13:45:30");
    EXPECT_EQ(record.spareText, (std::array<std::string, 3>{"S1", "S2", "S3"}));
    EXPECT_EQ(record.spareCount, (std::array<std::int16_t, 3>{1, -2, 3}));
    EXPECT_TRUE(rig.state.buffer2 == buffer2Before);
    EXPECT_EQ(trimmedRow(rig, 4), "                    CALLSIGN ? W1AW");
    EXPECT_EQ(trimmedRow(rig, 5), "");
    EXPECT_EQ(trimmedRow(rig, 6), "                    FREQUENCY AND COMMENTS ? 14.070 MHZ CW");
}

TEST(ManualCapture, AnUnquotedCommaAsksAgain) {
    CaptureRig rig;
    rig.keys.afterSamples(5, "x");
    // Each question is answered twice. The bare comma is refused and the same question comes
    // again; inside quotes the comma is accepted and the quotes are dropped.
    rig.keys.atKeyWait("A,B\r").atKeyWait("\"A,B\"\r").atKeyWait("7 MHZ, LSB\r").atKeyWait("7 MHZ\r");
    captureNoDisplay(rig.state, rig.platform);

    EXPECT_EQ(rig.state.buffer1.callsign, "A,B");
    EXPECT_EQ(rig.state.buffer1.comments, "7 MHZ");
    int redoRows = 0;
    for (int row = 1; row <= 25; ++row) redoRows += trimmedRow(rig, row) == "Redo from start";
    EXPECT_EQ(redoRows, 2);
}

TEST(ManualCapture, ReadsDateBeforeTimeOnlyInTheLiveCapture) {
    // Labelled across midnight: the two readings fall on different days. The
    // capture's own start, read first, is not part of the label.
    const std::vector<LocalTime> acrossMidnight = {
        {1999, 12, 31, 23, 59, 58, 0}, {1999, 12, 31, 23, 59, 59, 0}, {2000, 1, 1, 0, 0, 0, 0}};
    struct Case {
        Mode mode;
        const char* date;
        const char* time;
    };
    const Case cases[] = {
        {Mode::kI, "12-31-1999", "00:00:00"},
        {Mode::kD, "01-01-2000", "23:59:59"},
        {Mode::kZ, "01-01-2000", "23:59:59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(nameOf(c.mode));
        CaptureRig rig(rampSample, acrossMidnight);
        answerDelayPrompt(c.mode, rig);
        rig.keys.afterSamples(3, "x");
        answerLabelPrompts(rig);
        runCapture(c.mode, rig);
        EXPECT_EQ(rig.state.buffer1.captureDate, c.date);
        EXPECT_EQ(rig.state.buffer1.captureTime, c.time);
    }
}

TEST(ManualCapture, ABaseTooHighForItsRegistersFailsAtTheFirstSample) {
    CaptureRig rig;
    // Only one more address, 0xFFFF, fits in 16 bits above this base. No stop key is scheduled,
    // because the error has to end the command at its first sample.
    rig.state.portBase = 0xFFFE;
    rig.state.buffer1.samples[100] = 7;
    try {
        captureNoDisplay(rig.state, rig.platform);
        FAIL() << "no error raised";
    } catch (const SystemError& error) {
        EXPECT_EQ(error.code, errc::kOverflow);
    }
    // The preparation ran in full before the refusal.
    EXPECT_EQ(trimmedRow(rig, 3), "                          DATA BEING TAKEN");
    EXPECT_EQ(rig.state.buffer1.samples[100], 0);
    EXPECT_EQ(rig.samplesTaken(), 0u);
}

TEST(ManualCapture, AnInterruptedCaptureLeavesTheIndexWhereItStood) {
    CaptureRig rig;
    // The step types nothing; its hook raises the Break after 100 samples, and no label answers
    // are queued because the command never gets as far as asking.
    rig.keys.afterSamples(100, "", [&] { rig.test.keyboard.raiseBreak(); });
    EXPECT_THROW(captureNoDisplay(rig.state, rig.platform), BreakSignal);
    EXPECT_EQ(rig.state.captureIndex, 100);
    // A finished capture would have put markers in slots 96 to 100; here slot 99 still holds its
    // sample.
    EXPECT_EQ(rig.state.buffer1.samples[99], rampSample(99));
}

}  // namespace
}  // namespace korvalen
