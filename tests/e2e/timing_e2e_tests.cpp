// The timing of captures as a user meets it: a D capture on a simulated port
// paced to 100 kS/s, its rate in the dump, the title, the timing file beside
// the saved capture, `korvalen info` and the sigrok session an export writes;
// timing that follows the samples through copies and is dropped when the
// capture file no longer matches.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "support/headless_run.h"
#include "support/zip_reader.h"

namespace korvalen {
namespace {

using testing::HeadlessRun;
using testing::jsonNumber;
using testing::readFile;

constexpr double kPacedRateHz = 100'000;
constexpr const char* kMiddleDot = "\xC2\xB7";

// The rate a title shows, "... at 99.9 kS/s, ...", in samples per second.
double titleRateHz(const std::string& json) {
    const std::size_t at = json.find(" samples at ");
    if (at == std::string::npos) return std::nan("");
    return std::strtod(json.c_str() + at + 12, nullptr) * 1e3;
}

// The figures as the program wrote them: the title's and info's 0.1 kS/s,
// the dump's and info --json's thousandth of a hertz, the timing file's
// every digit, and the session's whole hertz all name one rate.
void expectTheSameRate(double shownHz, double recordedHz, double step, const char* where) {
    EXPECT_NEAR(shownHz, recordedHz, step / 2 + 1e-6) << where;
}

// A capture the machine under it let run: every stall the paced port could
// not make up for is shorter than this. Only such a capture is held to the
// pace from below; a slower one with a stall in its figures is right to be
// slower (a loaded CI host stops the loop for milliseconds, --realtime or not).
constexpr double kStallFreeGapNs = 100'000;
constexpr int kAttempts = 3;

// The dump's largest gap, NaN when the capture could not tell it.
double largestGapNs(const std::string& json) {
    if (json.find("\"largest_gap_ns\": null") != std::string::npos) return std::nan("");
    return jsonNumber(json, "largest_gap_ns");
}

// --realtime keeps ordinary tasks from pre-empting the capture where it is
// permitted (CI runs as root); elsewhere the program says so and goes on.
TEST(TimingEndToEnd, ACaptureOnAPortPacedToAHundredKilosamplesShowsItsRateEverywhere) {
    std::unique_ptr<HeadlessRun> run;
    std::string captured;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        run = std::make_unique<HeadlessRun>();
        const auto result = run->run(
            "D{samples 12800}x{Enter}{Enter}{shot captured}SRUN1{Enter}{shot saved}V1{Enter}{shot page}M"
            "LRUN1{Enter}{shot loaded}Q",
            {"--port", "sim:ramp@100k", "--realtime"});
        ASSERT_EQ(result.status, 0) << result.stderrText;
        captured = run->readDump("captured.json");
        if (largestGapNs(captured) < kStallFreeGapNs) break;
    }
    const double rateHz = jsonNumber(captured, "rate_hz");
    const double gapNs = largestGapNs(captured);
    // Never faster than the pace; as fast, within 2 %, when nothing stalled it.
    EXPECT_LE(rateHz, kPacedRateHz * 1.02) << captured;
    if (gapNs < kStallFreeGapNs) {
        EXPECT_GE(rateHz, kPacedRateHz * 0.98) << captured;
    } else {
        std::printf(
            "every capture stalled (largest gap %.0f us): its rate of %.0f Hz is not held to the pace\n",
            gapNs / 1e3, rateHz);
    }
    EXPECT_EQ(jsonNumber(captured, "samples"), 12800);
    const double elapsedNs = jsonNumber(captured, "elapsed_ns");
    EXPECT_NEAR(rateHz, 12800 / (elapsedNs / 1e9), rateHz * 1e-6) << captured;
    EXPECT_NE(captured.find("\"started\": \"2026-12-20T09:30:15.000000\""), std::string::npos) << captured;
    EXPECT_NE(captured.find("}, null], \"title\": \"KORVALEN " + std::string(kMiddleDot) +
                            " buffer 1: 12,800 samples at "),
              std::string::npos)
        << captured;
    expectTheSameRate(titleRateHz(captured), rateHz, 100, "title");

    EXPECT_NE(run->readDump("saved.json").find("buffer 1 saved as RUN1: 12,800 samples at "),
              std::string::npos);
    EXPECT_NE(run->readDump("page.json")
                  .find("\"title\": \"KORVALEN " + std::string(kMiddleDot) + " buffer 1 " + kMiddleDot +
                        " slots 0\xE2\x80\x93"
                        "639 " +
                        kMiddleDot + " every sample\""),
              std::string::npos)
        << run->readDump("page.json");
    // Loaded again, the buffer has the timing it was saved with.
    const std::string loaded = run->readDump("loaded.json");
    EXPECT_EQ(jsonNumber(loaded, "rate_hz"), rateHz);
    EXPECT_EQ(largestGapNs(loaded), gapNs);
    EXPECT_EQ(jsonNumber(loaded, "elapsed_ns"), elapsedNs);
    EXPECT_NE(loaded.find("buffer 1 loaded from RUN1: 12,800 samples at "), std::string::npos) << loaded;

    const std::filesystem::path capture = run->dataFolder() / "RUN1";
    const std::string timingFile = readFile(run->dataFolder() / ".timing.RUN1");
    const std::size_t rateAt = timingFile.find("\nrate-hz ");
    ASSERT_NE(rateAt, std::string::npos) << timingFile;
    expectTheSameRate(std::strtod(timingFile.c_str() + rateAt + 9, nullptr), rateHz, 0.001, "timing file");

    const auto info = HeadlessRun::runRaw({"info", capture.string()});
    ASSERT_EQ(info.status, 0) << info.stderrText;
    EXPECT_NE(info.stdoutText.find("\n  timing          12,800 samples at "), std::string::npos)
        << info.stdoutText;
    expectTheSameRate(titleRateHz(info.stdoutText), rateHz, 100, "info");
    const auto infoJson = HeadlessRun::runRaw({"info", "--json", capture.string()});
    ASSERT_EQ(infoJson.status, 0) << infoJson.stderrText;
    EXPECT_EQ(jsonNumber(infoJson.stdoutText, "rate_hz"), rateHz) << "info --json";
    EXPECT_EQ(largestGapNs(infoJson.stdoutText), gapNs) << "info --json";

    const std::filesystem::path session = run->drive() / "run1.sr";
    const auto exported =
        HeadlessRun::runRaw({"export", "--format", "sr", capture.string(), session.string()});
    ASSERT_EQ(exported.status, 0) << exported.stderrText;
    EXPECT_EQ(exported.stderrText, "") << "a capture with timing needs no word about its rate";
    std::string metadata;
    for (const auto& entry : testing::unzip(readFile(session))) {
        if (entry.name == "metadata") metadata = entry.bytes;
    }
    const std::size_t samplerate = metadata.find("\nsamplerate=");
    ASSERT_NE(samplerate, std::string::npos) << metadata;
    const std::string rateText =
        metadata.substr(samplerate + 12, metadata.find('\n', samplerate + 1) - samplerate - 12);
    const double scale = rateText.ends_with(" kHz") ? 1e3 : rateText.ends_with(" MHz") ? 1e6 : 1;
    expectTheSameRate(std::strtod(rateText.c_str(), nullptr) * scale, rateHz, 1, "sigrok session");
}

TEST(TimingEndToEnd, CopiesCarryTheTimingAndAChangedFileLoadsWithoutIt) {
    HeadlessRun run;
    auto result = run.run("D{samples 3000}x{Enter}{Enter}]{shot copied}SRUN1{Enter}Q");
    ASSERT_EQ(result.status, 0) << result.stderrText;
    const std::string copied = run.readDump("copied.json");
    const std::size_t second = copied.find("}, {\"samples\": ");
    ASSERT_NE(second, std::string::npos) << copied;
    const std::size_t buffersAt = copied.find("\"buffers\": [");
    EXPECT_EQ(copied.substr(buffersAt + 12, second + 1 - buffersAt - 12),
              copied.substr(second + 3, copied.find("}]", second) + 1 - second - 3));
    EXPECT_NE(copied.find("buffer 2 copied from buffer 1: 3,000 samples at "), std::string::npos) << copied;

    // The file edited after it was saved: one sample is another now.
    const std::filesystem::path capture = run.dataFolder() / "RUN1";
    std::string bytes = readFile(capture);
    bytes[0] = bytes[0] == '9' ? '8' : '9';
    std::ofstream(capture, std::ios::binary | std::ios::trunc) << bytes;
    result = run.run("ERUN1{Enter}{shot loaded}Q");
    ASSERT_EQ(result.status, 0) << result.stderrText;
    const std::string loaded = run.readDump("loaded.json");
    EXPECT_NE(loaded.find("\"buffers\": [null, null]"), std::string::npos) << loaded;
    EXPECT_NE(loaded.find("buffer 2 loaded from RUN1: no timing recorded"), std::string::npos) << loaded;

    const auto info = HeadlessRun::runRaw({"info", capture.string()});
    EXPECT_NE(info.stdoutText.find("\n  timing          none recorded"), std::string::npos)
        << info.stdoutText;
    const auto exported = HeadlessRun::runRaw({"export", "--format", "vcd", capture.string(), "-"});
    EXPECT_EQ(exported.stderrText,
              "korvalen: " + capture.string() +
                  ": no timing recorded beside it; the time axis takes 100000 samples per "
                  "second (--rate gives another)\n");
}

TEST(TimingEndToEnd, TheErrorScreensTitleNamesTheError) {
    HeadlessRun run;
    const auto result = run.run("LMISSING{Enter}{shot error}x{shot menu}Q");
    ASSERT_EQ(result.status, 0) << result.stderrText;
    EXPECT_NE(run.readDump("error.json")
                  .find("\"title\": \"KORVALEN " + std::string(kMiddleDot) + " error 53: File not found\""),
              std::string::npos)
        << run.readDump("error.json");
    // Back at the menu the title tells of the buffers again: none was captured or loaded.
    EXPECT_NE(run.readDump("menu.json").find("\"title\": \"KORVALEN\""), std::string::npos);
}

TEST(TimingEndToEnd, InfoTellsWhatAFileHoldsAndReportsABadOneWithTheLoadCommandsError) {
    HeadlessRun run;
    ASSERT_EQ(run.run("D{samples 100}xW1AW{Enter}14.070 MHZ{Enter}SRUN1{Enter}Q").status, 0);
    const std::filesystem::path capture = run.dataFolder() / "RUN1";
    std::ofstream(run.dataFolder() / "SHORT", std::ios::binary) << "1\r\n2\r\n";

    const auto info = HeadlessRun::runRaw({"info", capture.string(), (run.dataFolder() / "SHORT").string()});
    EXPECT_EQ(info.status, 1);
    EXPECT_EQ(info.stderrText,
              "korvalen: " + (run.dataFolder() / "SHORT").string() + ": Input past end of file (62)\n");
    const std::string expectedStart = capture.string() +
                                      "\n"
                                      "  date            12-20-2026\n"
                                      "  time            09:30:15\n"
                                      "  call sign       W1AW\n"
                                      "  comments        14.070 MHZ\n"
                                      "  stop index      100\n"
                                      "  slots           12,800\n"
                                      "  minimum         0\n"
                                      "  maximum         255\n";
    EXPECT_EQ(info.stdoutText.substr(0, expectedStart.size()), expectedStart) << info.stdoutText;
    EXPECT_NE(info.stdoutText.find("\n  timing          100 samples at "), std::string::npos)
        << info.stdoutText;

    const auto json = HeadlessRun::runRaw({"info", "--json", run.dataFolder().string()});
    EXPECT_EQ(json.status, 1);
    EXPECT_TRUE(
        json.stdoutText.starts_with("[{\"file\": \"" + capture.string() + "\", \"date\": \"12-20-2026\""))
        << json.stdoutText;
    EXPECT_NE(json.stdoutText.find("\"callsign\": \"W1AW\""), std::string::npos);
    EXPECT_NE(json.stdoutText.find("{\"file\": \"" + (run.dataFolder() / "SHORT").string() +
                                   "\", \"error\": 62, \"error_name\": \"Input past end of file\"}]"),
              std::string::npos)
        << json.stdoutText;
}

TEST(TimingEndToEnd, RealtimeOnOneCpuIsRefusedBeforeAnythingStarts) {
    const std::string command =
        "taskset -c 0 " + std::string(KORVALEN_BINARY) +
        " --realtime --display headless --port sim:idle --keys Q 2>&1; echo status $?";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    for (char block[512]; std::fgets(block, sizeof block, pipe) != nullptr;) output += block;
    ::pclose(pipe);
    if (output.find("taskset: not found") != std::string::npos) GTEST_SKIP() << "taskset is not installed";
    EXPECT_EQ(output,
              "korvalen: --realtime: this machine gives the program one CPU, and a real-time capture would "
              "take it from everything else until the capture ends\nstatus 2\n");
}

}  // namespace
}  // namespace korvalen
