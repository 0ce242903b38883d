// The ways a headless run ends from outside: the signals a terminal or a
// plain kill sends, and a kill that nothing can catch in the middle of a save.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <stdexcept>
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

// Waits until `ready()` holds: a sign of life of the program, so that a
// signal sent next finds it running however loaded the machine is.
template <class Ready>
[[nodiscard]] bool waitUntil(Ready ready) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(EndingEndToEnd, TermIntAndHupEndTheRunAsQDoes) {
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(number);
        HeadlessRun run;
        RunningProgram program(run.arguments(manySaves(10000)));
        ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(run.dataFolder() / "OLD"); }));
        program.signal(number);
        const auto result = program.wait(std::chrono::seconds(20));
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.status, 0) << result.stderrText;
        EXPECT_EQ(temporariesIn(run.dataFolder()), 0);
        EXPECT_EQ(std::filesystem::file_size(run.dataFolder() / "OLD"), 38449U);
    }
}

// A Z pause of 100 one-second steps reads no key for 100 s; a signal still
// ends the run at once, as Q would.
TEST(EndingEndToEnd, ASignalEndsALongZPause) {
    HeadlessRun run;
    RunningProgram program(run.arguments("Z100{Enter}{shot pausing}{idle}",
                                         {"--port", "sim:idle", "--delay-step-ns", "1000000000"}));
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(run.dumps() / "pausing.json"); }));
    program.signal(SIGTERM);
    const auto result = program.wait(std::chrono::seconds(30));
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.status, 0) << result.stderrText;
}

// The menu program stuck in a host call, where it reads no key: the printer
// is a pipe that nobody drains, and the second of two saves to PRN waits for
// room in it for ever.
class StuckInAHostCall {
public:
    StuckInAHostCall() : printer_(run_.drive().parent_path() / "printer") {
        if (::mkfifo(printer_.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
        reader_ = ::open(printer_.c_str(), O_RDONLY | O_NONBLOCK);
        if (reader_ < 0) throw std::runtime_error("the printer pipe does not open");
        program_.emplace(run_.arguments("SPRN{Enter}SPRN{Enter}Q", {"--printer", printer_.string()}));
    }
    ~StuckInAHostCall() { ::close(reader_); }
    StuckInAHostCall(const StuckInAHostCall&) = delete;
    StuckInAHostCall& operator=(const StuckInAHostCall&) = delete;

    // More than one capture file in the pipe: the second save is writing.
    [[nodiscard]] bool stuck() const {
        return waitUntil([&] {
            int queued = 0;
            return ::ioctl(reader_, FIONREAD, &queued) == 0 && queued > 38449;
        });
    }
    [[nodiscard]] RunningProgram& program() { return *program_; }

private:
    HeadlessRun run_;
    std::filesystem::path printer_;
    int reader_ = -1;
    std::optional<RunningProgram> program_;
};

// The first signal cannot end a program stuck in a host call; a second one
// ends it at once, by that signal's default action. (Two signals of
// different numbers, so that the second cannot merge with the first while
// the first is pending.)
TEST(EndingEndToEnd, ASecondSignalEndsAProgramStuckInAHostCall) {
    StuckInAHostCall stuck;
    ASSERT_TRUE(stuck.stuck());
    stuck.program().signal(SIGTERM);
    stuck.program().signal(SIGHUP);
    const auto result = stuck.program().wait(std::chrono::seconds(30));
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.status, -1) << "ended by the signal, not by an exit; " << result.stderrText;
}

// `timeout` sends its signal to the program and again to the program's
// process group: that is one request, and must not end the program as a
// second one would. The same signal from the same sender counts again only
// after half a second.
TEST(EndingEndToEnd, TheSameSignalTwiceAtOnceIsOneRequest) {
    StuckInAHostCall stuck;
    ASSERT_TRUE(stuck.stuck());
    RunningProgram& program = stuck.program();
    program.signal(SIGTERM);
    // Taken by then, so that the next one cannot merge with it while pending.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    program.signal(SIGTERM);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(program.running()) << "the repeat ended the program";
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    program.signal(SIGTERM);
    const auto result = program.wait(std::chrono::seconds(30));
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.status, -1) << "a later one ends it by the signal; " << result.stderrText;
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
