// Captures from a logic analyzer through libsigrok, run headless on its demo
// driver, which needs no hardware: the incremental pattern is a byte counter,
// so every slot a capture took is known from its neighbour.

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/headless_run.h"
#include "support/trace_screen.h"

namespace korvalen {
namespace {

using testing::HeadlessRun;
using testing::jsonNumber;
using testing::readCaptureLines;

// A wrapped manual capture read from the stop slot round: the oldest sample
// first, the five markers ending at the stop slot left out.
std::vector<int> inTimeOrder(const std::vector<int>& samples, int stop) {
    std::vector<int> ordered;
    for (int age = 1; age < 12800 - 4; ++age) ordered.push_back(samples[(stop + age) % 12800]);
    return ordered;
}

int reversedBits(int value) {
    int reversed = 0;
    for (int bit = 0; bit < 8; ++bit) reversed |= (value >> bit & 1) << (7 - bit);
    return reversed;
}

// The capture's rate is the device's own, exactly, in the dump and the
// title; the loop keeps up with the demo, so there is no gap.
TEST(SigrokEndToEnd, ADCaptureOfTheCounterHoldsConsecutiveValuesInEverySlotAtTheDevicesRate) {
    struct Case {
        const char* port;
        bool reversed;  // channels D7..D0: each value read back to front
        double rateHz;
        const char* notice;
        const char* title;
    };
    const Case cases[] = {
        {"sigrok:demo:pattern=incremental,samplerate=200k", false, 200e3,
         "korvalen: port: using sigrok demo (Demo device): D0..D7 as bits 0..7 at 200 kHz\n",
         "buffer 1: 12,800 samples at 200.0 kS/s, largest gap 0 \xC2\xB5s"},
        {"sigrok:demo:pattern=incremental,channels=D7-D0,samplerate=1m", true, 1e6,
         "korvalen: port: using sigrok demo (Demo device): D7 D6 D5 D4 D3 D2 D1 D0 as bits 0..7 at 1 MHz\n",
         "buffer 1: 12,800 samples at 1.00 MS/s, largest gap 0 \xC2\xB5s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        HeadlessRun run;
        const auto result =
            run.run("D{samples 30000}x{Enter}{Enter}{shot captured}SK{Enter}", {"--port", c.port});
        ASSERT_EQ(result.status, 0) << result.stderrText;
        EXPECT_EQ(result.stderrText, c.notice);
        const auto file = readCaptureLines(run.dataFolder() / "K");
        const std::vector<int> ordered = inTimeOrder(file.samples, 30000 % 12800);
        int wrong = 0;
        for (std::size_t k = 1; k < ordered.size(); ++k) {
            const int previous = c.reversed ? reversedBits(ordered[k - 1]) : ordered[k - 1];
            const int value = c.reversed ? reversedBits(ordered[k]) : ordered[k];
            if (value != (previous + 1) % 256 && wrong++ < 5)
                ADD_FAILURE() << "sample " << k << " is " << value << " after " << previous;
        }
        EXPECT_EQ(wrong, 0);

        const std::string captured = run.readDump("captured.json");
        EXPECT_EQ(jsonNumber(captured, "rate_hz"), c.rateHz) << captured;
        EXPECT_EQ(jsonNumber(captured, "largest_gap_ns"), 0) << captured;
        EXPECT_EQ(jsonNumber(captured, "elapsed_ns"), std::round(12800 / c.rateHz * 1e9)) << captured;
        EXPECT_NE(captured.find(c.title), std::string::npos) << captured;
    }
}

TEST(SigrokEndToEnd, ZsSamplesLieOneTurnOfItsLoopApartOnTheDevicesClock) {
    // A pause of 1 ms at 100 kHz: the counter moves on by some 100 a sample,
    // and the capture's rate is the device's over that spacing.
    HeadlessRun run;
    const auto result = run.run("Z1000{Enter}{samples 300}x{Enter}{Enter}{shot captured}SZ{Enter}",
                                {"--port", "sigrok:demo:pattern=incremental,samplerate=100k"});
    ASSERT_EQ(result.status, 0) << result.stderrText;
    const auto file = readCaptureLines(run.dataFolder() / "Z");
    std::vector<int> steps;
    for (int slot = 1; slot < 295; ++slot)
        steps.push_back((file.samples[slot] - file.samples[slot - 1] + 256) % 256);
    // A busy machine may hold the loop up now and then, which lengthens some
    // steps (under a sanitizer on a loaded machine a third of them), but the
    // typical step is one turn.
    std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
    const int typical = steps[steps.size() / 2];
    EXPECT_GE(typical, 100);
    EXPECT_LE(typical, 102);
    // The rate is the device's over the mean spacing: at most one sample a
    // turn, and with hold-ups of a loaded machine (463 Hz was seen) still
    // well above one every four.
    const double rateHz = jsonNumber(run.readDump("captured.json"), "rate_hz");
    EXPECT_GT(rateHz, 250);
    EXPECT_LE(rateHz, 1000);
}

TEST(SigrokEndToEnd, AnAutomaticCaptureSavesFromAPatternThatQualifies) {
    // Seven of the eight lines high: every sample is 127, two from the mid
    // level, so that the first block of every capture qualifies.
    HeadlessRun run;
    const auto result =
        run.run("A{samples 40000}x{idle}", {"--port", "sigrok:demo:pattern=all-high,channels=D0-D6"});
    ASSERT_EQ(result.status, 0) << result.stderrText;
    ASSERT_TRUE(std::filesystem::exists(run.dataFolder() / "AUTO.A"));
    ASSERT_TRUE(std::filesystem::exists(run.dataFolder() / "AUTO.B"));
    const auto file = readCaptureLines(run.dataFolder() / "AUTO.A");
    for (int slot = 0; slot < 12794; ++slot) ASSERT_EQ(file.samples[slot], 127) << slot;
}

TEST(SigrokEndToEnd, ADeviceThatCannotBeOpenedAsAskedIsOneLineAndExitStatus2) {
    struct Case {
        const char* port;
        const char* line;
    };
    const Case cases[] = {
        {"sigrok:fx2law",
         "korvalen: --port sigrok:fx2law: libsigrok has no driver 'fx2law' (did you mean fx2lafw?); its "
         "logic "
         "analyzer drivers are "},
        {"sigrok:demo:bogus=1",
         "korvalen: --port sigrok:demo: no setting bogus (settings: samplerate, averaging, avg_samples, "
         "captureratio, pattern, channels; when scanning: logic_channels, analog_channels)\n"},
        {"sigrok:demo:samplerate=5g",
         "korvalen: --port sigrok:demo: cannot sample at 5 GHz (rates: 1 Hz to 1 GHz in steps of 1 Hz)\n"},
        {"sigrok:demo:pattern=nosuch",
         "korvalen: --port sigrok:demo: pattern nosuch is not one of sigrok, random, incremental, "
         "walking-one, "
         "walking-zero, all-low, all-high, squid, graycode\n"},
        {"sigrok:demo:channels=D0-D8",
         "korvalen: --port sigrok:demo: no channel D8 (logic channels: D0..D7)\n"},
        {"sigrok:demo:limit_samples=1000",
         "korvalen: --port sigrok:demo: limit_samples: a capture streams until it ends, so no limit can be "
         "set\n"},
        {"sigrok:demo:logic_channels=many",
         "korvalen: --port sigrok:demo: logic_channels many: expected a whole number\n"},
        {"sigrok:demo:logic_channels=64,pattern=incremental",
         "korvalen: --port sigrok:demo: logic_channels 64: the demo takes 1 to 16\n"},
        {"sigrok:demo:logic_channels=0",
         "korvalen: --port sigrok:demo: logic_channels 0: the demo takes 1 to 16\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        HeadlessRun run;
        const auto result = run.run("Q", {"--port", c.port});
        EXPECT_EQ(result.status, 2);
        EXPECT_TRUE(result.stderrText.starts_with(c.line)) << result.stderrText;
        EXPECT_EQ(std::count(result.stderrText.begin(), result.stderrText.end(), '\n'), 1)
            << result.stderrText;
    }
}

TEST(SigrokEndToEnd, ListsTheDevicesFoundWithTheirRatesAndSettings) {
    for (const char* port : {"sigrok:?", "sigrok:demo:?"}) {
        SCOPED_TRACE(port);
        const auto result = HeadlessRun::runRaw({"--display", "headless", "--port", port});
        EXPECT_EQ(result.status, 0) << result.stderrText;
        EXPECT_EQ(result.stderrText, "");
        EXPECT_NE(result.stdoutText.find("demo: Demo device\n"
                                         "  channels: D0..D7 (logic), A0..A4 (not logic)\n"
                                         "  samplerate: 1 Hz to 1 GHz in steps of 1 Hz (now 200 kHz)\n"),
                  std::string::npos)
            << result.stdoutText;
        EXPECT_NE(result.stdoutText.find("  pattern (on Logic): sigrok, random, incremental"),
                  std::string::npos);
        EXPECT_NE(result.stdoutText.find("  --port sigrok:demo\n"), std::string::npos);
    }
    const auto unknown = HeadlessRun::runRaw({"--display", "headless", "--port", "sigrok:nosuch:?"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_TRUE(unknown.stderrText.starts_with("korvalen: --port sigrok: libsigrok has no driver 'nosuch'"));
}

// A quiet scripted capture from an analyzer named in full says nothing: the
// line on which device it took is for the runs that leave that choice open.
TEST(SigrokEndToEnd, AQuietCaptureFromANamedAnalyzerSaysNothing) {
    HeadlessRun run;
    const std::vector<std::string> capture{"capture", "--drive-c",     run.drive().string(),
                                           "--port",  "sigrok:demo",   "--samples",
                                           "1000",    "--output-file", "-"};
    const auto told = HeadlessRun::runRaw(capture);
    ASSERT_EQ(told.status, 0) << told.stderrText;
    EXPECT_TRUE(told.stderrText.starts_with("korvalen: port: using sigrok demo")) << told.stderrText;
    std::vector<std::string> quiet = capture;
    quiet.emplace_back("--quiet");
    const auto silent = HeadlessRun::runRaw(quiet);
    ASSERT_EQ(silent.status, 0);
    EXPECT_EQ(silent.stderrText, "");
    EXPECT_FALSE(silent.stdoutText.empty());
}

// The thread of that name in the process, or 0.
int threadNamed(int pid, const std::string& name) {
    std::error_code failed;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", failed)) {
        std::ifstream comm(task.path() / "comm");
        std::string text;
        if (std::getline(comm, text) && text == name) return std::stoi(task.path().filename().string());
    }
    return 0;
}

// Under --realtime the automatic capture runs in the real-time class on a
// CPU of its own, and it starts the device's stream from there: libsigrok's
// thread must take neither.
TEST(SigrokEndToEnd, TheDevicesThreadTakesNoneOfTheCapturesRealtimeScheduling) {
    if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "--realtime needs two CPUs";
    HeadlessRun run;
    testing::RunningProgram program({"capture", "--mode", "a", "--realtime", "--port",
                                     "sigrok:demo:pattern=all-low", "--drive-c", run.drive().string(),
                                     "--quiet"});
    int device = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((device = threadNamed(program.pid(), "korvalen-sigrok")) == 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_NE(device, 0) << "no thread named korvalen-sigrok";
    if (::sched_getscheduler(program.pid()) != SCHED_FIFO)
        GTEST_SKIP() << "real-time scheduling is not permitted here";
    cpu_set_t logicCpus;
    ASSERT_EQ(::sched_getaffinity(program.pid(), sizeof logicCpus, &logicCpus), 0);
    cpu_set_t deviceCpus;
    ASSERT_EQ(::sched_getaffinity(device, sizeof deviceCpus, &deviceCpus), 0);
    EXPECT_EQ(::sched_getscheduler(device), SCHED_OTHER);
    EXPECT_GT(CPU_COUNT(&deviceCpus), CPU_COUNT(&logicCpus));
    program.signal(SIGTERM);
    EXPECT_EQ(program.wait(std::chrono::seconds(30)).status, 0);
}

// The dynamic loader names every library it loads on stderr while
// LD_DEBUG=files is in the environment the program starts with.
class LoaderReport {
public:
    LoaderReport() { ::setenv("LD_DEBUG", "files", 1); }
    ~LoaderReport() { ::unsetenv("LD_DEBUG"); }
    LoaderReport(const LoaderReport&) = delete;
    LoaderReport& operator=(const LoaderReport&) = delete;
};

bool loadedLibsigrok(const testing::RunResult& result) {
    return result.stderrText.find("file=libsigrok.so") != std::string::npos;
}

TEST(SigrokEndToEnd, OnlyARunWithALogicAnalyzerLoadsLibsigrok) {
    HeadlessRun run;
    ASSERT_EQ(run.run("D{samples 2000}x{Enter}{Enter}SK{Enter}").status, 0);
    const std::string capture = (run.dataFolder() / "K").string();
    const std::string drive = run.dataFolder().parent_path().parent_path().string();
    struct Case {
        std::vector<std::string> arguments;
        bool loads;
    };
    const Case cases[] = {
        {{"--display", "headless", "--drive-c", drive, "--port", "sim:demo", "--keys", "D{samples 1000}x"},
         false},
        {{"info", capture}, false},
        {{"export", "--format", "vcd", "--output-dir", drive, capture}, false},
        {{"--display", "headless", "--drive-c", drive, "--port", "sigrok:demo", "--keys", "D{samples 1000}x"},
         true},
    };
    const LoaderReport report;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0] + " " + c.arguments.back());
        const auto result = HeadlessRun::runRaw(c.arguments);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(loadedLibsigrok(result), c.loads);
    }
}

}  // namespace
}  // namespace korvalen
