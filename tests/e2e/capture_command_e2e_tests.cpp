// `korvalen capture` as a script runs it: the real program, with a fixed
// clock and a simulated port, beside the menu program doing the same by keys.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/headless_run.h"
#include "support/trace_screen.h"

namespace korvalen {
namespace {

using testing::HeadlessRun;
using testing::readFile;
using testing::RunningProgram;

// Runs the capture command as a process of its own and judges it by exit status, stderr and the
// files it leaves. captureArguments builds the argument list; capture runs it to its end, while
// the signal tests hand the same list to RunningProgram so they can interrupt it. Most expected
// files come from a second HeadlessRun driven by menu keys or from a second command, so the checks
// compare two ways to the same bytes. That needs equal clocks: this time is also the 12-20-2026,
// 09:30:15 stamp that menu runs get by default.
constexpr const char* kClock = "2026-12-20T09:30:15";

// `korvalen capture` on the run's drive and clock, on sim:ramp unless the options name a port.
std::vector<std::string> captureArguments(const HeadlessRun& run, const std::vector<std::string>& options) {
    std::vector<std::string> arguments{"capture", "--drive-c", run.drive().string(), "--clock", kClock};
    bool hasPort = false;
    // Only the exact word counts, so a case with --port-base still gets sim:ramp.
    for (const std::string& option : options) hasPort = hasPort || option == "--port";
    if (!hasPort) arguments.insert(arguments.end(), {"--port", "sim:ramp"});
    arguments.insert(arguments.end(), options.begin(), options.end());
    return arguments;
}

testing::RunResult capture(const HeadlessRun& run, const std::vector<std::string>& options) {
    return HeadlessRun::runRaw(captureArguments(run, options));
}

// The names in a folder, hidden ones too.
std::set<std::string> namesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    // The iterator throws when the folder is missing, so callers that removed the data directory
    // must not come here. Its order is unspecified; the set makes the result comparable.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename());
    return names;
}

// The last letter is included: 'C' gives six names, AUTO.A to AUTO.C and a timing name for each.
std::set<std::string> autoFilesWithTiming(char lastLetter) {
    std::set<std::string> names;
    for (char letter = 'A'; letter <= lastLetter; ++letter) {
        names.insert(std::string("AUTO.") + letter);
        names.insert(std::string(".timing.AUTO.") + letter);
    }
    return names;
}

// The number in "... after 12,345 samples", as the summary of a stopped capture says it.
long samplesStoppedAfter(const std::string& text) {
    const std::string before = "stopped by a signal after ";
    const std::size_t at = text.find(before);
    // A missing phrase gives -1, which fails the caller's check for more than 0 samples and so
    // prints the stderr text.
    if (at == std::string::npos) return -1;
    std::string digits;
    // Reading ends at the blank after the number and drops the commas: "12,345 samples" becomes
    // 12345.
    for (std::size_t i = at + before.size(); i < text.size() && text[i] != ' '; ++i) {
        if (text[i] != ',') digits += text[i];
    }
    return std::stol(digits);
}

TEST(CaptureCommandEndToEnd, AManualCaptureWritesTheFileTheMenuWould) {
    struct Case {
        std::vector<std::string> options;
        std::string keys;  // the menu's way to the same file
    };
    // In the keys, x stops the capture after the given number of samples, the next two answers are
    // CALLSIGN and comments, and S saves. The comments are quoted because that prompt refuses a
    // bare comma. 20000 and 13000 samples both pass the 12800 slots of the ring, so the files must
    // also agree on where it wrapped: at slots 7200 and 200.
    const Case cases[] = {
        {{"--samples", "20000", "--output", "RUN1"}, "D{samples 20000}x{Enter}{Enter}SRUN1{Enter}Q"},
        // The default is one buffer's worth; labels beyond ASCII as the keys type them.
        {{"--callsign", "W1AW", "--comments", "\xC3\xA9t\xC3\xA9, 7.040 MHZ", "--output", "RUN1", "--port",
          "sim:demo"},
         "D{samples 12800}xW1AW{Enter}\"\xC3\xA9t\xC3\xA9, 7.040 MHZ\"{Enter}SRUN1{Enter}Q"},
        {{"--mode", "z", "--delay", "3", "--samples", "13000", "--output", "run1"},
         "Z3{Enter}{samples 13000}x{Enter}{Enter}SRUN1{Enter}Q"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        HeadlessRun scripted;
        const auto result = capture(scripted, c.options);
        ASSERT_EQ(result.status, 0) << result.stderrText;
        EXPECT_NE(result.stderrText.find("korvalen: capture: took "), std::string::npos) << result.stderrText;
        EXPECT_NE(result.stderrText.find("; saved as C:\\TI\\DTA\\"), std::string::npos) << result.stderrText;
        // The exact set shows that no temporary file stays behind, and that run1 is saved under
        // the upper-case name.
        EXPECT_EQ(namesIn(scripted.dataFolder()), (std::set<std::string>{"RUN1", ".timing.RUN1"}));

        HeadlessRun menu;
        std::vector<std::string> port;
        // Only the last option is looked at, so a case on sim:demo must name its port last;
        // otherwise the menu would run on its default port and the files would differ.
        if (c.options.back() == "sim:demo") port = {"--port", "sim:demo"};
        ASSERT_EQ(menu.run(c.keys, port).status, 0);
        // Comparing inside EXPECT_TRUE keeps a failure from printing two whole capture files.
        EXPECT_TRUE(readFile(scripted.dataFolder() / "RUN1") == readFile(menu.dataFolder() / "RUN1"));
    }
}

// The command stops after three files while the menu goes on to 26, so only the first three are
// compared.
TEST(CaptureCommandEndToEnd, TheAutomaticCaptureSavesWhatTheMenusAWould) {
    struct Case {
        std::vector<std::string> check;  // --check, or the default
        std::string keys;                // the menu's A, which saves all 26
    };
    const Case cases[] = {
        {{"--check", "20000"}, "P20000{Enter}A{idle}Q"},
        // The demonstration signal qualifies now and then at the default 800.
        {{}, "A{idle}Q"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        HeadlessRun scripted;
        std::vector<std::string> options{"--mode", "a", "--files", "3", "--port", "sim:demo"};
        options.insert(options.end(), c.check.begin(), c.check.end());
        const auto result = capture(scripted, options);
        ASSERT_EQ(result.status, 0) << result.stderrText;
        EXPECT_NE(result.stderrText.find("korvalen: capture: AUTO.B saved (capture "), std::string::npos)
            << result.stderrText;
        EXPECT_NE(result.stderrText.find("korvalen: capture: 3 files saved (AUTO.A to AUTO.C), "),
                  std::string::npos)
            << result.stderrText;
        // A fourth file or a leftover temporary would fail here, so this also checks that --files
        // ends the capture.
        EXPECT_EQ(namesIn(scripted.dataFolder()), autoFilesWithTiming('C'));

        HeadlessRun menu;
        ASSERT_EQ(menu.run(c.keys, {"--port", "sim:demo"}).status, 0);
        for (const char* name : {"AUTO.A", "AUTO.B", "AUTO.C"}) {
            EXPECT_TRUE(readFile(scripted.dataFolder() / name) == readFile(menu.dataFolder() / name)) << name;
        }
    }
}

TEST(CaptureCommandEndToEnd, ASignalEndsTheAutomaticCaptureWithItsFilesIntact) {
    // What the menu's A saves of the demonstration signal: the paced port
    // below gives the same samples, only slower.
    HeadlessRun reference;
    ASSERT_EQ(reference.run("A{idle}Q", {"--port", "sim:demo"}).status, 0);

    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(number);
        HeadlessRun run;
        // The pacing leaves time for the signal to arrive while files are still being saved.
        RunningProgram program(captureArguments(run, {"--mode", "a", "--port", "sim:demo@500k"}));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Waiting for AUTO.B makes sure there are finished files to check. The deadline only
        // prevents an endless wait: if it passes, the signal is sent anyway and the count of at
        // least two files fails below.
        while (!std::filesystem::exists(run.dataFolder() / "AUTO.B") &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        program.signal(number);
        const auto result = program.wait(std::chrono::seconds(30));
        ASSERT_EQ(result.status, 0) << result.stderrText;
        EXPECT_NE(result.stderrText.find("korvalen: capture: stopped by a signal: "), std::string::npos)
            << result.stderrText;

        // The files from AUTO.A on, each with its timing and as the menu saved it; no temporary.
        const std::set<std::string> names = namesIn(run.dataFolder());
        // Each capture has one timing file, so half the names are captures: 4 names give 2 files
        // and a last letter of B. A stray fifth name still gives 2, and the comparison of the sets
        // then fails.
        const auto files = static_cast<int>(names.size() / 2);
        ASSERT_GE(files, 2);
        // Fewer than 26 files shows that the signal ended the run, not the last letter.
        ASSERT_LT(files, 26);
        EXPECT_EQ(names, autoFilesWithTiming(static_cast<char>('A' + files - 1)));
        for (char letter = 'A'; letter < 'A' + files; ++letter) {
            const std::string name = std::string("AUTO.") + letter;
            EXPECT_TRUE(readFile(run.dataFolder() / name) == readFile(reference.dataFolder() / name)) << name;
        }
    }
}

TEST(CaptureCommandEndToEnd, ASignalStopsAManualCaptureAsAKeyWouldAndItIsSaved) {
    HeadlessRun run;
    RunningProgram program(
        captureArguments(run, {"--samples", "100000000", "--output", "LONG", "--port", "sim:ramp@100k"}));
    // The sleep has to outlast the program's start, or no sample is taken before the signal and
    // the check on the count fails.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    program.signal(SIGTERM);
    const auto result = program.wait(std::chrono::seconds(30));
    ASSERT_EQ(result.status, 0) << result.stderrText;
    const long taken = samplesStoppedAfter(result.stderrText);
    ASSERT_GT(taken, 0) << result.stderrText;
    EXPECT_LT(taken, 100'000'000);
    // Where the signal lands varies from run to run, so the expected ring is built from the count
    // the program reports. With 30000 samples, for example, it would have wrapped twice and
    // stopped at slot 4400.
    std::vector<int> expected = testing::rampCapture(0, taken);
    // rampCapture also returns slot 12800, which the saved file does not hold.
    expected.resize(12800);
    EXPECT_EQ(testing::readCaptureLines(run.dataFolder() / "LONG").samples, expected);
}

TEST(CaptureCommandEndToEnd, AFailureIsNamedAsTheErrorScreenNamesItAndNothingIsTaken) {
    struct Case {
        std::vector<std::string> options;
        bool dataDirectory;  // whether the drive has C:\TI\DTA
        int status;
        std::string said;  // the whole of stderr
    };
    // Status 1 goes with a capture that could not be made or saved, status 2 with options that
    // contradict each other.
    const Case cases[] = {
        {{"--output", "A+B"}, true, 1, "korvalen: capture: C:\\TI\\DTA\\A+B: error 64: Bad file name\n"},
        {{"--output", "RUN1"}, false, 1, "korvalen: capture: C:\\TI\\DTA\\RUN1: error 76: Path not found\n"},
        {{"--mode", "a"}, false, 1, "korvalen: capture: C:\\TI\\DTA\\AUTO.A: error 76: Path not found\n"},
        {{"--output", "RUN1", "--port-base", "0xFFFE"},
         true,
         1,
         "korvalen: capture: the capture failed: error 6: Overflow\n"},
        {{"--output-file", "/nonexistent-korvalen/run1"},
         true,
         1,
         "korvalen: capture: /nonexistent-korvalen/run1: the folder /nonexistent-korvalen does not exist\n"},
        {{"--mode", "a", "--output", "RUN1"},
         true,
         2,
         "korvalen: capture: --output is for --mode d and z; --mode a saves AUTO.A, AUTO.B, ... in the data "
         "directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        HeadlessRun run;
        // Removing TI takes DTA with it, which gives the Path not found cases.
        if (!c.dataDirectory) std::filesystem::remove_all(run.drive() / "TI");
        const auto result = capture(run, c.options);
        EXPECT_EQ(result.status, c.status);
        // Equality rather than a search: a progress line or summary beside the error would fail.
        EXPECT_EQ(result.stderrText, c.said);
        if (c.dataDirectory) {
            EXPECT_TRUE(namesIn(run.dataFolder()).empty());
        }
    }
}

TEST(CaptureCommandEndToEnd, HostFilesAndStandardOutputTakeTheCaptureAndQuietSaysNothing) {
    // This run's saved file is the reference for both the piped and the host file; all of them
    // take the default count from sim:ramp.
    HeadlessRun saved;
    ASSERT_EQ(capture(saved, {"--output", "RUN1"}).status, 0);
    const std::string captureFile = readFile(saved.dataFolder() / "RUN1");

    HeadlessRun piped;
    const auto toStdout = capture(piped, {"--output-file", "-", "--quiet"});
    ASSERT_EQ(toStdout.status, 0);
    EXPECT_TRUE(toStdout.stdoutText == captureFile);
    EXPECT_EQ(toStdout.stderrText, "");

    const auto csv = capture(piped, {"--output-file", "-", "--format", "csv", "--quiet"});
    ASSERT_EQ(csv.status, 0);
    // The CSV is checked against an export of the saved file, so capturing straight to a format
    // must equal saving first and converting later.
    const auto exported =
        HeadlessRun::runRaw({"export", "--format", "csv", (saved.dataFolder() / "RUN1").string(), "-"});
    ASSERT_EQ(exported.status, 0);
    EXPECT_TRUE(csv.stdoutText == exported.stdoutText);

    // The VCD holds the eight wires, and the SAMPLE vector beside them when asked, as export writes it.
    for (const bool vector : {false, true}) {
        std::vector<std::string> options{"--output-file", "-", "--format", "vcd", "--quiet"};
        if (vector) options.push_back("--vector");
        const auto vcd = capture(piped, options);
        ASSERT_EQ(vcd.status, 0) << vcd.stderrText;
        EXPECT_NE(vcd.stdoutText.find(" BUSY $end"), std::string::npos);
        // Comparing with the flag checks both directions: the vector is there when asked for and
        // absent otherwise.
        EXPECT_EQ(vcd.stdoutText.find(" SAMPLE [7:0] $end") != std::string::npos, vector);
    }

    // A host file gets its timing beside it, which info then reads.
    const std::filesystem::path hostFile = piped.drive() / "run1.txt";
    ASSERT_EQ(capture(piped, {"--output-file", hostFile.string(), "--quiet"}).status, 0);
    EXPECT_TRUE(readFile(hostFile) == captureFile);
    const auto info = HeadlessRun::runRaw({"info", "--json", hostFile.string()});
    ASSERT_EQ(info.status, 0) << info.stderrText;
    // 12800 is the default sample count, as no --samples was given.
    EXPECT_NE(info.stdoutText.find("\"timing\": {\"samples\": 12800, "), std::string::npos)
        << info.stdoutText;
}

// Started with standard output closed (`>&-`), the capture meant for it is a
// failed write, as for any program, not bytes written into whatever the
// program opened next under that number.
TEST(CaptureCommandEndToEnd, StandardOutputClosedIsAFailedWrite) {
    HeadlessRun run;
    const std::filesystem::path errors = run.drive().parent_path() / "stderr.txt";
    // exec replaces the shell, so the status read below is the program's own. The single quotes
    // keep blanks in paths together, but an argument holding a single quote would break the
    // command.
    std::string command = std::string("exec '") + KORVALEN_BINARY + "'";
    for (const std::string& argument :
         captureArguments(run, {"--samples", "100", "--output-file", "-", "--quiet"}))
        command += " '" + argument + "'";
    const int status = std::system((command + " >&- 2>'" + errors.string() + "'").c_str());
    // The exit code has meaning only after a normal exit; a program killed by a signal fails here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(readFile(errors), "korvalen: capture: cannot write to standard output: Bad file descriptor\n");
}

}  // namespace
}  // namespace korvalen
