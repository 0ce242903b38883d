/*
 * Runs runProgram from start to end on a TestPlatform and checks the returned status, the fields
 * left in ProgramState and the screen rows seen at key waits. Keys are either queued beforehand
 * with type() or supplied one at a time by ScreenRecorder, which copies the screen before it gives
 * each key, so snapshot n shows what stood there when key n was asked for. The recorder has to be
 * set with setFeeder before runProgram starts, as it replaces the feeder that TestPlatform
 * installs.
 */
#include "shell/program.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "platform/errors.h"
#include "shell/program_state.h"
#include "support/test_platform.h"

namespace korvalen {
namespace {

// Types one key at each key wait and keeps the screen rows seen there; '!'
// stands for Ctrl+Break.
class ScreenRecorder final : public KeyFeeder {
public:
    ScreenRecorder(testing::TestPlatform& t, std::string keys) : t_(t), keys_(keys.begin(), keys.end()) {}
    void onQueueEmpty(KeyRead read) override {
        if (read != KeyRead::kWait) return;
        std::vector<std::string> rows;
        // Screen rows count from 1 but the vector from 0, so screens[0][3] is row 4 of the first
        // snapshot.
        for (int row = 1; row <= t_.screen.mode().rows; ++row) rows.push_back(t_.screen.rowText(row));
        screens.push_back(rows);
        modes.push_back(t_.screen.mode().number);
        // The snapshot comes before this check, so a run that uses up its keys leaves one snapshot
        // more than it had keys: "x!" leaves three.
        if (keys_.empty()) throw ProgramEnd{};
        if (keys_.front() == '!') {
            t_.keyboard.raiseBreak();
        } else {
            (void)t_.keyboard.push(Key::character(keys_.front()));
        }
        keys_.pop_front();
    }
    std::vector<std::vector<std::string>> screens;
    std::vector<int> modes;

private:
    testing::TestPlatform& t_;
    std::deque<char> keys_;
};

TEST(Program, StartUpSetsTheStateAndQuitRestoresTheTextMode) {
    testing::TestPlatform t;
    ScreenRecorder recorder(t, "q");
    t.keyboard.setFeeder(&recorder);
    ProgramState state;
    EXPECT_EQ(runProgram(state, t.platform), 0);
    EXPECT_EQ(state.buffer1.captureDate, "12-20-2026");
    EXPECT_EQ(state.buffer1.captureTime, "09:30:15");
    EXPECT_EQ(state.checkNumber, 800.0f);
    EXPECT_EQ(state.dataIdleValue, 1);
    EXPECT_EQ(state.portBase, 0x378);
    EXPECT_TRUE(state.buffer2.captureDate.empty());
    ASSERT_EQ(recorder.modes.size(), 1u);
    EXPECT_EQ(recorder.modes[0], 9);
    EXPECT_EQ(t.screen.mode().number, 0) << "the program ends in the text mode it started in";
}

TEST(Program, PortBaseAboveSevenFffIsKeptAsTheUnsignedAddress) {
    testing::TestPlatform t;
    // As a signed 16-bit number 0xD010 would be -12272, so a sign-extended address fails the check
    // below.
    t.platform.firmwarePortWord = 0xD010;
    ProgramState state;
    t.type("q");
    EXPECT_EQ(runProgram(state, t.platform), 0);
    EXPECT_EQ(state.portBase, 0xD010);
}

TEST(Program, StartUpWithoutModeNineShowsErrorFiveAndLeavesTheLaterFieldsUnset) {
    testing::TestPlatform t(LocalTime{2026, 12, 20, 9, 30, 15, 0}, {9});
    // The "x" answers the wait on the error screen, and the "q" the wait at the menu that follows.
    ScreenRecorder recorder(t, "xq");
    t.keyboard.setFeeder(&recorder);
    ProgramState state;
    EXPECT_EQ(runProgram(state, t.platform), 0);
    ASSERT_GE(recorder.screens.size(), 2u);
    EXPECT_EQ(recorder.modes[0], 0);
    EXPECT_EQ(recorder.screens[0][3].substr(0, 31), "   THERE IS AN ERROR NUMBER  5 ");
    EXPECT_EQ(recorder.screens[1][1].substr(0, 39), "                               KORVALEN");
    EXPECT_TRUE(state.buffer1.captureDate.empty());
    EXPECT_EQ(state.checkNumber, 0.0f);
    EXPECT_EQ(state.dataIdleValue, 0);
    EXPECT_EQ(state.portBase, 0);
}

TEST(Program, BreakAtTheMenuReportsAndEndsWithStatusZero) {
    testing::TestPlatform t;
    ScreenRecorder recorder(t, "x!");
    t.keyboard.setFeeder(&recorder);
    ProgramState state;
    EXPECT_EQ(runProgram(state, t.platform), 0);
    ASSERT_EQ(recorder.screens.size(), 3u);
    // Snapshot 2 is taken at the wait after the break, with *Break* written straight after the
    // menu's prompt.
    EXPECT_EQ(recorder.screens[2][23].substr(0, 34), "               CHOOSE ONE: *Break*");
    EXPECT_EQ(recorder.screens[2][24].substr(0, 31), "Hit any key to return to system");
}

TEST(Program, BreakTypedAheadStopsBeforeTheMenuIsDrawn) {
    testing::TestPlatform t;
    ScreenRecorder recorder(t, "");
    t.keyboard.setFeeder(&recorder);
    // Both are queued before the start, so the recorder is first asked for a key after the break
    // has been reported; having none, it ends the program there.
    t.type("x{Break}");
    ProgramState state;
    EXPECT_EQ(runProgram(state, t.platform), 0);
    ASSERT_EQ(recorder.screens.size(), 1u);
    EXPECT_EQ(recorder.screens[0][0].substr(0, 8), "*Break* ");
    EXPECT_EQ(recorder.screens[0][1].substr(0, 31), "Hit any key to return to system");
}

TEST(Program, CopyCommandsReturnToTheMenu) {
    testing::TestPlatform t;
    ProgramState state;
    // A value set only in buffer 2 shows whether the copy commands touch the spare counts.
    state.buffer2.spareCount[0] = 9;
    t.type("]}q");
    EXPECT_EQ(runProgram(state, t.platform), 0);
    EXPECT_EQ(state.buffer2.captureDate, "12-20-2026");
    EXPECT_EQ(state.buffer2.spareCount[0], 9);
}

}  // namespace
}  // namespace korvalen
