// The manual captures I, D and Z as a user meets them: run headless on the
// ramp source, whose n-th sample since start is n mod 256, so that the value
// of every slot is known and a saved capture file shows the buffer exactly.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/headless_run.h"
#include "support/png_reader.h"
#include "support/trace_screen.h"

namespace korvalen {
namespace {

using testing::HeadlessRun;
using testing::readCaptureLines;
using testing::readPng;

std::string trimmed(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::vector<std::string> trimmedRows(const HeadlessRun& run, const std::string& shot) {
    std::vector<std::string> rows = run.textRows(shot);
    for (std::string& row : rows) row = trimmed(row);
    return rows;
}

// The buffer after each way of stopping, read back from the file S writes.
TEST(CaptureEndToEnd, BufferHoldsTheRingAndTheStopMarkers) {
    struct Case {
        const char* what;
        std::string keys;  // up to the stop key
        long before;       // samples taken by earlier captures of the run
        long taken;        // samples of the capture itself
        int stopIndex;
    };
    const std::vector<Case> cases = {
        // The key is waiting when the loop starts: one sample, then the
        // markers raised to slots 0..4 cover it.
        {"key typed with I", "Ix", 0, 1, 1},
        {"stop at 1000", "I{samples 1000}x", 0, 1000, 1000},
        // The stop key comes right after the 12,800th sample: the ring has
        // wrapped to 0, so the markers cover the oldest samples and the
        // newest (12795..12799) keep their values.
        {"stop after one full lap", "I{samples 12800}x", 0, 12800, 0},
        {"stop at the last slot", "I{samples 12799}x", 0, 12799, 12799},
        // An earlier capture shifts the ramp, so slot values are not slot
        // numbers (and slot 12800 would not be 0 if it were written).
        {"wrapped once", "D{samples 100}x{Enter}{Enter}I{samples 20000}x", 100, 20000, 7200},
        // An extended key (character 0 and a scan code) stops it as one key:
        // nothing of it reaches the CALLSIGN prompt.
        {"arrow key", "I{samples 100}{Right}", 0, 100, 100},
        {"D", "D{samples 3000}x", 0, 3000, 3000},
        {"Z", "Z7{Enter}{samples 3000}x", 0, 3000, 3000},
        {"Z wrapped", "Z{Enter}{samples 26000}x", 0, 26000, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessRun run;
        const auto result = run.run(c.keys + "{Enter}{Enter}SK{Enter}", {"--delay-step-ns", "0"});
        ASSERT_EQ(result.status, 0) << result.stderrText;
        const auto file = readCaptureLines(run.dataFolder() / "K");
        const std::vector<int> expected = testing::rampCapture(c.before, c.taken);
        ASSERT_EQ(file.samples.size(), 12800u);
        int wrong = 0;
        for (int slot = 0; slot < 12800; ++slot) {
            if (file.samples[slot] != expected[slot] && wrong++ < 5) {
                ADD_FAILURE() << "slot " << slot << " holds " << file.samples[slot] << ", expected "
                              << expected[slot];
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(file.label,
                  "\"12-20-2026\",\"09:30:15\",\"\",\"\"," + std::to_string(c.stopIndex) + ",\"\",\"\",\"\"");
        EXPECT_EQ(file.counts, "0,0,0");
    }
}

// Each page of the live trace shows one aligned block of 640 slots; the
// first begins on a plain cleared screen, every later one with the mark.
TEST(CaptureEndToEnd, LiveTraceDrawsEverySampleAndMarksLaterSweeps) {
    HeadlessRun run;
    const auto result = run.run(
        "I{samples 300}{shot first}{samples 340}{shot turned}{samples 360}{shot second}"
        "{samples 12100}{shot nextLap}x{Enter}{Enter}SK{Enter}");
    ASSERT_EQ(result.status, 0) << result.stderrText;

    std::vector<int> firstSweep(640, -1);
    for (int x = 0; x < 300; ++x) firstSweep[x] = x % 256;
    EXPECT_TRUE(testing::samePicture(readPng(run.dumps() / "first.png"),
                                     testing::liveSweepPicture(firstSweep, false)));
    // The 640th dot ends the sweep: the screen is cleared at once, before the
    // next sample, and shows only the mark.
    EXPECT_TRUE(testing::samePicture(readPng(run.dumps() / "turned.png"),
                                     testing::liveSweepPicture(std::vector<int>(640, -1), true)));
    std::vector<int> secondSweep(640, -1);
    for (int x = 0; x < 360; ++x) secondSweep[x] = (640 + x) % 256;
    EXPECT_TRUE(testing::samePicture(readPng(run.dumps() / "second.png"),
                                     testing::liveSweepPicture(secondSweep, true)));
    // The ring wraps at a sweep's end (12800 = 20 x 640): sample 12800 goes
    // into slot 0 and column 0 of a new sweep.
    std::vector<int> nextLap(640, -1);
    for (int x = 0; x < 300; ++x) nextLap[x] = (12800 + x) % 256;
    EXPECT_TRUE(
        testing::samePicture(readPng(run.dumps() / "nextLap.png"), testing::liveSweepPicture(nextLap, true)));
    for (const char* shot : {"first", "turned", "second", "nextLap"}) {
        for (const std::string& row : trimmedRows(run, shot)) EXPECT_EQ(row, "") << shot;
    }
    // The live trace only shows what goes into the buffer.
    EXPECT_EQ(readCaptureLines(run.dataFolder() / "K").samples, [] {
        auto slots = testing::rampCapture(0, 13100);
        slots.pop_back();
        return slots;
    }());
}

TEST(CaptureEndToEnd, DAndZShowTheirScreensAndZRefusesBadDelays) {
    HeadlessRun run;
    const auto result = run.run(
        "D{samples 50}{shot d}x{Enter}{Enter}"
        "Z{shot z}1,2{Enter}{shot twoNumbers}40000{Enter}{shot overflow}3{Enter}"
        "{samples 50}{shot z3}x{Enter}{Enter}",
        {"--delay-step-ns", "0"});
    ASSERT_EQ(result.status, 0) << result.stderrText;
    const std::string taking = "                          DATA BEING TAKEN";
    const std::string stop = "                     PRESS ANY KEY TO STOP INPUT";
    for (const char* shot : {"d", "z3"}) {
        SCOPED_TRACE(shot);
        const auto rows = trimmedRows(run, shot);
        EXPECT_EQ(rows[2], taking);
        EXPECT_EQ(rows[3], stop);
        for (int r : {0, 1, 4, 5}) EXPECT_EQ(rows[r], "");
    }
    const std::string prompt = "    ENTER DELAY NUMBER:";  // the trailing blank is trimmed here
    EXPECT_EQ(trimmedRows(run, "z")[2], prompt);
    EXPECT_NE(run.readDump("z.json").find("\"cursor\": {\"row\": 3, \"col\": 25}"), std::string::npos)
        << run.readDump("z.json");
    const auto twoNumbers = trimmedRows(run, "twoNumbers");
    EXPECT_EQ(twoNumbers[2], prompt + " 1,2");
    EXPECT_EQ(twoNumbers[3], "");
    EXPECT_EQ(twoNumbers[4], "Redo from start");
    EXPECT_EQ(twoNumbers[5], prompt);
    const auto overflow = trimmedRows(run, "overflow");
    EXPECT_EQ(overflow[5], prompt + " 40000");
    EXPECT_EQ(overflow[6], "");
    EXPECT_EQ(overflow[7], "Overflow");
    EXPECT_EQ(overflow[8], "Redo from start");
    EXPECT_EQ(overflow[9], prompt);
}

// The delay is a number of steps of a fixed length (here 100 ms) after every
// sample; 0 (also typed as an empty answer) and any negative number still
// make one step. Timed by the files of two dumps taken inside the capture,
// 3 samples (so 3 pauses) apart: from the end of the first dump to the end of
// the second one's picture, less the time a picture takes to write (a third
// dump, taken at once after the second). Few long pauses rather than many
// short ones, so that what a loaded machine adds to each pause stays far
// below the 300 ms that one step more per sample would add.
TEST(CaptureEndToEnd, ZPausesMaxOfOneAndTheDelayStepsPerSample) {
    const std::vector<std::pair<std::string, int>> delays = {{"0", 1}, {"", 1}, {"-5", 1}, {"3", 3}};
    std::string keys;
    for (std::size_t i = 0; i < delays.size(); ++i) {
        const std::string n = std::to_string(i);
        keys += "Z" + delays[i].first + "{Enter}{shot a" + n + "}{samples 3}{shot b" + n + "}{shot c" + n +
                "}x{Enter}{Enter}";
    }
    HeadlessRun run;
    const auto result = run.run(keys, {"--delay-step-ns", "100000000"});
    ASSERT_EQ(result.status, 0) << result.stderrText;
    const auto written = [&](const std::string& file) {
        return std::filesystem::last_write_time(run.dumps() / file);
    };
    const auto ms = [](auto duration) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
    };
    for (std::size_t i = 0; i < delays.size(); ++i) {
        SCOPED_TRACE("delay \"" + delays[i].first + "\"");
        const std::string n = std::to_string(i);
        const auto elapsed = ms(written("b" + n + ".png") - written("a" + n + ".json"));
        const auto picture = ms(written("c" + n + ".png") - written("b" + n + ".json"));
        const int steps = delays[i].second;
        // File times may be a clock tick coarse.
        EXPECT_GE(elapsed, 300 * steps - 10);
        // One step more per sample would add another 300 ms.
        EXPECT_LT(elapsed - picture, 300 * steps + 280) << "of which " << picture << " ms writing a picture";
    }
}

// The stamp comes from the clock, the texts from the two prompts; both
// prompts refuse an unquoted comma and trim blanks; the trace view shows the
// label in its header rows.
TEST(CaptureEndToEnd, LabelsComeFromTheClockAndThePrompts) {
    HeadlessRun run;
    const auto result = run.run(
        "I{samples 1000}x{shot callsign}K9B,X{Enter}{shot refused}  K9B  {Enter}{shot comments}"
        "14.070 MHZ, TEST{Enter}{shot refusedToo}\"14.070 MHZ, TEST \"{Enter}SK{Enter}V1{Enter}{shot view}M",
        {"--clock", "2031-07-04T23:05:09"});
    ASSERT_EQ(result.status, 0) << result.stderrText;
    const std::string callsign = "                    CALLSIGN ?";
    const std::string comments = "                    FREQUENCY AND COMMENTS ?";
    const auto first = trimmedRows(run, "callsign");
    EXPECT_EQ(first[3], callsign);
    for (int r : {0, 1, 2, 4}) EXPECT_EQ(first[r], "");
    EXPECT_NE(run.readDump("callsign.json").find("\"cursor\": {\"row\": 4, \"col\": 32}"), std::string::npos)
        << run.readDump("callsign.json");
    const auto refused = trimmedRows(run, "refused");
    EXPECT_EQ(refused[3], callsign + " K9B,X");
    EXPECT_EQ(refused[4], "");
    EXPECT_EQ(refused[5], "Redo from start");
    EXPECT_EQ(refused[6], callsign);
    const auto second = trimmedRows(run, "comments");
    EXPECT_EQ(second[6], callsign + "   K9B");
    EXPECT_EQ(second[7], "");
    EXPECT_EQ(second[8], comments);
    const auto refusedToo = trimmedRows(run, "refusedToo");
    EXPECT_EQ(refusedToo[8], comments + " 14.070 MHZ, TEST");
    EXPECT_EQ(refusedToo[10], "Redo from start");
    EXPECT_EQ(refusedToo[11], comments);

    EXPECT_EQ(readCaptureLines(run.dataFolder() / "K").label,
              "\"07-04-2031\",\"23:05:09\",\"K9B\",\"14.070 MHZ, TEST \",1000,\"\",\"\",\"\"");
    const auto view = trimmedRows(run, "view");
    EXPECT_EQ(view[0], "07-04-2031    K9B");
    EXPECT_EQ(view[1], "23:05:09      14.070 MHZ, TEST");
}

// A script types what a person types in the window: the same saved bytes.
TEST(CaptureEndToEnd, ALabelBeyondAsciiIsSavedInCodePage437) {
    HeadlessRun run;
    const auto result =
        run.run("I{samples 100}x\xC3\xA9 W1AW{Enter}20\xC2\xB0" "C \xE2\x82\xAC" "5{Enter}SK{Enter}Q");
    ASSERT_EQ(result.status, 0) << result.stderrText;
    EXPECT_EQ(readCaptureLines(run.dataFolder() / "K").label,
              "\"12-20-2026\",\"09:30:15\",\"\x82 W1AW\",\"20\xF8"
              "C 5\",100,\"\",\"\",\"\"");
}

TEST(CaptureEndToEnd, BreakAtAPromptIsWrittenWhereTheEditCursorStands) {
    HeadlessRun run;
    const auto result = run.run("I{samples 100}xABCDEFGHIJ{Home}{idle}{Break}{shot break}x");
    ASSERT_EQ(result.status, 0) << result.stderrText;
    const auto rows = trimmedRows(run, "break");
    EXPECT_EQ(rows[3], "                    CALLSIGN ? *Break*HIJ");
    EXPECT_EQ(rows[4], "Hit any key to return to system");
}

}  // namespace
}  // namespace korvalen
