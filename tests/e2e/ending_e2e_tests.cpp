// The ways a headless run ends from outside: the signals a terminal or a
// plain kill sends, and a kill that nothing can catch in the middle of a save.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "support/headless_run.h"

namespace korvalen {
namespace {

using testing::HeadlessRun;
using testing::readFile;
using testing::RunningProgram;

// S again and again, so that a signal at a random moment is likely to find a save going on.
std::string manySaves(int count) {
    std::string keys;
    for (int i = 0; i < count; ++i) keys += "SOLD{Enter}";
    return keys + "Q";
}

int temporariesIn(const std::filesystem::path& folder) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        count += entry.path().filename().string().starts_with(".~");
    }
    return count;
}

TEST(EndingEndToEnd, TermIntAndHupEndTheRunAsQDoes) {
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(number);
        HeadlessRun run;
        RunningProgram program(run.arguments(manySaves(10000)));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        program.signal(number);
        const auto result = program.wait(std::chrono::seconds(20));
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.status, 0) << result.stderrText;
        EXPECT_EQ(temporariesIn(run.dataFolder()), 0);
        EXPECT_EQ(std::filesystem::file_size(run.dataFolder() / "OLD"), 38449U);
    }
}

// KORVALEN_KILLED_SAVES=200 makes the loop long enough to measure.
TEST(EndingEndToEnd, SavesKilledAtRandomMomentsLeaveTheOldFileWholeAndNoTemporaryAfterTheNextStart) {
    const char* runs = std::getenv("KORVALEN_KILLED_SAVES");
    const int count = runs != nullptr ? std::atoi(runs) : 10;
    HeadlessRun run;
    ASSERT_EQ(run.run(manySaves(1)).status, 0);
    const std::string whole = readFile(run.dataFolder() / "OLD");
    std::mt19937 random(20261220);
    std::uniform_int_distribution<int> delayMs(10, 400);
    int damaged = 0;
    int leftByTheKill = 0;
    int leftAfterTheNextStart = 0;
    for (int i = 0; i < count; ++i) {
        RunningProgram program(run.arguments(manySaves(300)));
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        program.signal(SIGKILL);
        (void)program.wait();
        damaged += readFile(run.dataFolder() / "OLD") != whole;
        leftByTheKill += temporariesIn(run.dataFolder());
        ASSERT_EQ(run.run("Q").status, 0);
        leftAfterTheNextStart += temporariesIn(run.dataFolder());
    }
    std::printf(
        "%d saves killed: %d damaged files, %d temporaries left by the kills, %d after the next start\n",
        count, damaged, leftByTheKill, leftAfterTheNextStart);
    EXPECT_EQ(damaged, 0);
    EXPECT_EQ(leftAfterTheNextStart, 0);
}

}  // namespace
}  // namespace korvalen
