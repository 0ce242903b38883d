// `korvalen export` as a user runs it: the real program on capture files,
// and sigrok-cli on what it writes.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "datafiles/timing_file.h"
#include "export/export_command.h"
#include "export/port_lines.h"
#include "export_fixture.h"
#include "support/headless_run.h"

namespace korvalen {
namespace {

using testing::HeadlessRun;
using testing::TemporaryFolder;

// The status stays -1 when the command could not be started and becomes -1 when it did not exit
// normally, so a comparison with 0 fails in both cases.
struct CommandResult {
    int status = -1;
    std::string output;
};

// Runs a shell command line and collects its standard output.
CommandResult runCommand(const std::string& command) {
    CommandResult result;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 65536> block{};
    // Reads to the end of the stream before pclose(), so the command is not left waiting on a full
    // pipe. The count from fread is what gets appended, which keeps zero bytes and leaves out the
    // unused rest of the block.
    for (std::size_t read; (read = std::fread(block.data(), 1, block.size(), pipe)) > 0;) {
        result.output.append(block.data(), read);
    }
    // pclose() returns a wait status, not an exit code, so the code has to be taken out of it. A
    // shell ended by a signal has no exit code.
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The shell's own lookup through PATH decides, and its exit status is the answer. Tests that need
// the tool skip themselves when this is false, so a machine without it does not report failures.
bool haveSigrokCli() {
    return runCommand("command -v sigrok-cli >/dev/null 2>&1").status == 0;
}

// Takes the arguments by value because it puts the subcommand in front of them; the caller's list
// stays as it was. runRaw then gets the complete command line after the program name.
testing::RunResult exportRun(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "export");
    return HeadlessRun::runRaw(arguments);
}

// getline drops the line ends and yields no extra empty line after a final newline, so the size of
// the result is the number of lines. The row counts below depend on that.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// sigrok-cli's CSV: ';' comments, a META line, a column header, then one row
// of 0s and 1s per sample, probe 1 first.
std::vector<std::string> sigrokRows(const std::string& csv) {
    std::vector<std::string> rows;
    for (const std::string& line : linesOf(csv)) {
        if (!line.empty() && (line[0] == '0' || line[0] == '1')) rows.push_back(line);
    }
    return rows;
}

// Joins the levels with bare commas and without a line end, the form in which sigrokRows returns
// its rows, so the two can be compared as strings.
std::string expectedRow(std::int16_t sample) {
    std::string row;
    for (int line = 0; line < kPortLineCount; ++line) {
        if (line > 0) row += ',';
        row += static_cast<char>('0' + lineLevel(lineLevels(sample), line));
    }
    return row;
}

TEST(ExportCommand, SigrokCliReadsBackExactlyTheSamplesInBothOrders) {
    if (!haveSigrokCli()) GTEST_SKIP() << "sigrok-cli is not installed";
    TemporaryFolder folder;
    // The stop index must not be 0 here: time order starts at the stop slot, so with 0 both orders
    // would give the same rows and a mix-up would go unnoticed.
    const BufferRecord record = testing::knownCapture(5000);
    testing::writeCapture(folder / "CAPTURE", record);

    struct Case {
        std::vector<std::string> options;
        std::string output;
        std::string sigrokInput;  // -I and -i for sigrok-cli
        std::string rateLine;
        int firstSlot;
    };
    // Two cases give a rate and two leave it out. The capture has no timing file, so the latter
    // must come back at 100000 samples per second. The VCD cases name their input format with -I,
    // and sigrok-cli reports their rate in a META line instead of a comment.
    const Case cases[] = {
        {{"--format", "sr", "--rate", "250000"}, "slots.sr", "-i", "; Samplerate: 250 kHz", 0},
        {{"--format", "sr", "--order", "time"}, "time.sr", "-i", "; Samplerate: 100 kHz", 5000},
        {{"--format", "vcd"}, "slots.vcd", "-I vcd -i", "META samplerate: 100000", 0},
        {{"--format", "vcd", "--no-vector", "--order", "time", "--rate", "1000000"},
         "time.vcd",
         "-I vcd -i",
         "META samplerate: 1000000",
         5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        std::vector<std::string> arguments = c.options;
        arguments.push_back((folder / "CAPTURE").string());
        arguments.push_back((folder / c.output).string());
        const auto result = exportRun(arguments);
        ASSERT_EQ(result.status, 0) << result.stderrText;
        // One file shows no progress; without --rate it says which rate a capture without timing gets.
        const bool rateGiven = std::find(c.options.begin(), c.options.end(), "--rate") != c.options.end();
        EXPECT_EQ(result.stderrText, rateGiven ? ""
                                               : "korvalen: " + (folder / "CAPTURE").string() +
                                                     ": no timing recorded beside it; the time axis takes "
                                                     "100000 samples per second (--rate gives another)\n");

        // The quotes keep the path one argument for the shell. Messages of sigrok-cli are thrown
        // away, so the output holds its CSV alone.
        const auto sigrok = runCommand("sigrok-cli " + c.sigrokInput + " '" + (folder / c.output).string() +
                                       "' -O csv 2>/dev/null");
        ASSERT_EQ(sigrok.status, 0);
        EXPECT_NE(sigrok.output.find("STROBE, AUTOFEED, INIT, SELECTIN, SELECT, PAPEREND, ACK, BUSY"),
                  std::string::npos);
        EXPECT_NE(sigrok.output.find(c.rateLine + "\n"), std::string::npos) << sigrok.output.substr(0, 300);
        const std::vector<std::string> rows = sigrokRows(sigrok.output);
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(kCaptureLength));
        for (int position = 0; position < kCaptureLength; ++position) {
            // Time order wraps at the end of the buffer: with a first slot of 5000, row 7799 is
            // slot 12799 and row 7800 is slot 0. The assertion below ends the test at the first
            // wrong row, where a whole shifted capture would otherwise report thousands.
            const int slot = (c.firstSlot + position) % kCaptureLength;
            ASSERT_EQ(rows[static_cast<std::size_t>(position)], expectedRow(record.samples[slot]))
                << "row " << position << ", slot " << slot;
        }
    }
}

// A measured rate divides no power of ten. Its VCD must still be one a viewer
// opens at a sensible sample rate and length, with every sample in place.
TEST(ExportCommand, AMeasuredRateGivesAVcdSigrokCliReadsAtItsRate) {
    if (!haveSigrokCli()) GTEST_SKIP() << "sigrok-cli is not installed";
    TemporaryFolder folder;
    const BufferRecord record = testing::knownCapture(0);
    // The same text goes into the capture file and into identityOf(), which ties the timing file
    // to exactly these bytes. Changing the record after this point would affect neither file.
    const std::string captureText = captureFileText(record);
    testing::writeBytes(folder / "CAPTURE", captureText);
    CaptureTiming timing;
    timing.started = LocalTime{2026, 12, 20, 9, 30, 15, 0};
    timing.samples = kMostTimedSamples;
    // Rate and elapsed time agree for 12,800 samples: divided by 187,342.4 per second they take
    // about 68,324,095 ns, which is 5,337.8 ns or 533.8 units of 10 ns for one sample.
    timing.rateHz = 187'342.4;
    timing.elapsedNs = 68'324'095;
    timing.largestGapNs = 41'000;
    testing::writeBytes(folder / ".timing.CAPTURE", timingFileText(timing, identityOf(captureText)));

    const auto result =
        exportRun({"--format", "vcd", (folder / "CAPTURE").string(), (folder / "out.vcd").string()});
    ASSERT_EQ(result.status, 0) << result.stderrText;
    // Unlike the captures above, this one has its timing beside it, so the note about the assumed
    // rate must not appear.
    EXPECT_EQ(result.stderrText, "");
    // Femtoseconds would have a reader take 68 million million samples.
    ASSERT_NE(testing::readFile(folder / "out.vcd").find("\n$timescale 10 ns $end\n"), std::string::npos);
    // 10 ns units, 533.8 to a sample: read back with every 533rd unit, each
    // sample's stretch (533 or 534 units) holds one or two of them.
    constexpr int kDownsample = 533;
    const auto sigrok = runCommand("sigrok-cli -I vcd:downsample=" + std::to_string(kDownsample) + " -i '" +
                                   (folder / "out.vcd").string() + "' -O csv 2>/dev/null");
    ASSERT_EQ(sigrok.status, 0);
    // Units of 10 ns are a rate of 100,000,000 per second. Divided by 533 in whole numbers that is
    // 187,617, slightly above the measured rate because 533 is slightly less than a sample's
    // length.
    EXPECT_NE(sigrok.output.find("META samplerate: " + std::to_string(100'000'000 / kDownsample) + "\n"),
              std::string::npos)
        << sigrok.output.substr(0, 300);
    const std::vector<std::string> rows = sigrokRows(sigrok.output);
    // The whole capture lasts 68.32 ms: 6,832,424 units.
    EXPECT_GE(rows.size(), 6'832'424u / kDownsample);
    EXPECT_LE(rows.size(), 6'832'424u / kDownsample + 1);
    // The 12,818 or 12,819 rows are 18 or 19 more than there are slots, because some samples are
    // read twice. Merging equal neighbours leaves one row per slot. It works only with a capture
    // whose neighbouring slots differ; two equal ones would merge and shift all later rows.
    std::vector<std::string> runs;
    for (const std::string& row : rows) {
        if (runs.empty() || runs.back() != row) runs.push_back(row);
    }
    ASSERT_EQ(runs.size(), static_cast<std::size_t>(kCaptureLength)) << "no two neighbouring slots are alike";
    for (int slot = 0; slot < kCaptureLength; ++slot) {
        ASSERT_EQ(runs[static_cast<std::size_t>(slot)], expectedRow(record.samples[slot])) << "slot " << slot;
    }
}

TEST(ExportCommand, AFileTheLoadCommandRefusesExportsNothing) {
    TemporaryFolder folder;
    const std::string capture = captureFileText(testing::knownCapture());
    // Half of the text breaks off before the samples are complete, so the load ends with the error
    // for reading past the end.
    testing::writeBytes(folder / "SHORT", capture.substr(0, capture.size() / 2));
    for (const char* format : {"vcd", "sr", "csv", "png"}) {
        SCOPED_TRACE(format);
        const auto result = exportRun({"--format", format, (folder / "SHORT").string()});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.stderrText,
                  "korvalen: " + (folder / "SHORT").string() + ": Input past end of file (62)\n");
        // The folder held one entry before the export, the input. Still counting one shows that
        // neither an output nor a temporary was left, whatever its name would have been.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1)
            << "nothing written";
    }
}

TEST(ExportCommand, AFolderOf26AutoFilesExportsInOneCall) {
    TemporaryFolder folder;
    const auto dta = folder / "DTA";
    std::filesystem::create_directory(dta);
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        testing::writeCapture(dta / (std::string("AUTO.") + letter), testing::knownCapture(letter * 100.0f));
    }
    const auto result = exportRun({"--format", "csv", dta.string()});
    ASSERT_EQ(result.status, 0) << result.stderrText;
    // Exactly 26 lines also means that no note about missing timing is printed for CSV, although
    // none of these captures has a timing file.
    const std::vector<std::string> progress = linesOf(result.stderrText);
    ASSERT_EQ(progress.size(), 26u);
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const auto input = dta / (std::string("AUTO.") + letter);
        // The number shown to the user starts at 1 and the vector at 0: AUTO.C is file 3 of 26 and
        // stands in progress[2]. This also requires the folder to be taken in name order.
        const int number = letter - 'A' + 1;
        EXPECT_EQ(progress[static_cast<std::size_t>(number - 1)], "korvalen: file " + std::to_string(number) +
                                                                      " of 26: " + input.string() + " -> " +
                                                                      input.string() + ".csv");
        EXPECT_EQ(linesOf(testing::readFile(input.string() + ".csv")).size(), 1u + kCaptureLength);
    }
}

// Exports of a folder killed at random moments; the next export into the same
// folder leaves no temporary of theirs behind.
TEST(ExportCommand, TemporariesOfKilledExportsAreGoneAfterTheNextExport) {
    TemporaryFolder folder;
    const auto inputs = folder / "DTA";
    // Outputs get a folder of their own, so a name in it that starts with a dot can be counted as
    // a temporary of an export. The inputs must not be mixed in.
    const auto outputs = folder / "OUT";
    std::filesystem::create_directories(inputs);
    std::filesystem::create_directories(outputs);
    for (int i = 0; i < 30; ++i)
        testing::writeCapture(inputs / ("RUN" + std::to_string(i)), testing::knownCapture());
    const auto temporaries = [&] {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(outputs)) {
            count += entry.path().filename().string().starts_with(".");
        }
        return count;
    };
    const std::vector<std::string> arguments = {"export",       "--format",       "csv",
                                                "--output-dir", outputs.string(), inputs.string()};
    // The fixed seed repeats the same delays in each test run. Where in the export a kill lands
    // still depends on how fast the machine is.
    std::mt19937 random(20261221);
    std::uniform_int_distribution<int> delayMs(5, 120);
    // Adds up what is present after each kill, so a temporary that outlives several rounds is
    // counted again. The sum is printed and not asserted, as a kill may also land between two
    // files and leave nothing.
    int leftByTheKills = 0;
    for (int i = 0; i < 20; ++i) {
        testing::RunningProgram program(arguments);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        // SIGKILL cannot be caught, so the program gets no chance to tidy up. The wait that
        // follows makes sure it is gone before its files are counted and the next export starts.
        program.signal(SIGKILL);
        (void)program.wait();
        leftByTheKills += temporaries();
    }
    std::printf("20 exports killed: %d temporaries left by the kills\n", leftByTheKills);
    // Same arguments, but left to run to its end. It must succeed first, since the count below is
    // about a completed export.
    ASSERT_EQ(HeadlessRun::runRaw(arguments).status, 0);
    EXPECT_EQ(temporaries(), 0);
}

TEST(ExportCommand, OneFailureDoesNotStopTheRest) {
    TemporaryFolder folder;
    testing::writeCapture(folder / "AUTO.A", testing::knownCapture());
    // Three numbers are too few for a capture. The bad file stands in the middle, so that the
    // export of AUTO.C proves the run went on after the failure, while the exit status still has
    // to be 1.
    testing::writeBytes(folder / "AUTO.B", "1,2,3\r\n");
    testing::writeCapture(folder / "AUTO.C", testing::knownCapture());
    const auto result = exportRun({"--format", "sr", (folder / "AUTO.A").string(),
                                   (folder / "AUTO.B").string(), (folder / "AUTO.C").string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.stderrText.find("korvalen: file 3 of 3: "), std::string::npos) << result.stderrText;
    EXPECT_NE(result.stderrText.find("korvalen: " + (folder / "AUTO.B").string() +
                                     ": Input past end of file (62)\n"),
              std::string::npos)
        << result.stderrText;
    EXPECT_TRUE(std::filesystem::exists(folder / "AUTO.A.sr"));
    EXPECT_FALSE(std::filesystem::exists(folder / "AUTO.B.sr"));
    EXPECT_TRUE(std::filesystem::exists(folder / "AUTO.C.sr"));
}

TEST(ExportCommand, NeverWritesOverTheCaptureOrAnEarlierOutput) {
    TemporaryFolder folder;
    std::filesystem::create_directories(folder / "one");
    std::filesystem::create_directories(folder / "two");
    std::filesystem::create_directories(folder / "out");
    testing::writeCapture(folder / "one" / "AUTO.A", testing::knownCapture());
    // Same file name as in the other folder, so both captures map to out/AUTO.A.vcd. The stop
    // index of 9 instead of 5000 later tells which of them the file was written from.
    testing::writeCapture(folder / "two" / "AUTO.A", testing::knownCapture(9));
    const std::string capture = captureFileText(testing::knownCapture());
    // This name and the next differ in case alone, so the test needs a file system that keeps such
    // names apart.
    testing::writeBytes(folder / "NIGHT.CSV", capture);
    testing::writeBytes(folder / "night.csv", capture);

    // An upper-case name is a capture of drive C:, exported beside itself and never written over.
    const auto pattern =
        exportRun({"--format", "csv", (folder / "one" / "AUTO.A").string(), (folder / "NIGHT.CSV").string()});
    EXPECT_EQ(pattern.status, 0) << pattern.stderrText;
    EXPECT_EQ(testing::readFile(folder / "NIGHT.CSV"), capture);

    // The lower-case ending makes the second name an OUTPUT, which here is the INPUT too. Writing
    // it would replace the capture with its own export, so the call has to fail and leave the
    // bytes as they were.
    const auto itself =
        exportRun({"--format", "csv", (folder / "night.csv").string(), (folder / "night.csv").string()});
    EXPECT_EQ(itself.status, 1);
    EXPECT_NE(itself.stderrText.find("is the capture file itself"), std::string::npos) << itself.stderrText;
    EXPECT_EQ(testing::readFile(folder / "night.csv"), capture);

    // Time order is needed for the check at the end: it puts the stop slot first, while in slot
    // order both captures would start with slot 0 and their files could not be told apart by it.
    const auto twice =
        exportRun({"--format", "vcd", "--order", "time", "--output-dir", (folder / "out").string(),
                   (folder / "one" / "AUTO.A").string(), (folder / "two" / "AUTO.A").string()});
    EXPECT_EQ(twice.status, 1);
    EXPECT_NE(twice.stderrText.find("was written for an earlier INPUT of this call"), std::string::npos)
        << twice.stderrText;
    EXPECT_NE(testing::readFile(folder / "out" / "AUTO.A.vcd").find("first sample: slot 5000 "),
              std::string::npos)
        << "the first one's output stays";
}

TEST(ExportCommand, TextFormatsGoToStandardOutputAsTheyWouldToAFile) {
    TemporaryFolder folder;
    testing::writeCapture(folder / "CAPTURE", testing::knownCapture());
    for (const char* format : {"vcd", "csv"}) {
        SCOPED_TRACE(format);
        const auto file = exportRun({"--format", format, (folder / "CAPTURE").string()});
        ASSERT_EQ(file.status, 0) << file.stderrText;
        // Runs through the shell because runCommand collects standard output alone. The note about
        // missing timing that VCD export prints goes to standard error, so it cannot end up in the
        // text compared below.
        const auto piped = runCommand(std::string(KORVALEN_BINARY) + " export --format " + format + " '" +
                                      (folder / "CAPTURE").string() + "' -");
        EXPECT_EQ(piped.status, 0);
        EXPECT_EQ(piped.output, testing::readFile((folder / "CAPTURE").string() + "." + format));
    }
}

TEST(ExportCommand, PngPagesAreTheTraceViewsPagesAtRateOne) {
    HeadlessRun run;
    // Values rise from 0 to 255 and start again, 50 times over the buffer. The stop index of 0
    // lets the view and the export begin with the same slot.
    BufferRecord ramp = testing::knownCapture(0);
    for (int slot = 0; slot < kCaptureLength; ++slot)
        ramp.samples[slot] = static_cast<std::int16_t>(slot % 256);
    testing::writeCapture(run.dataFolder() / "RAMP", ramp);

    // A stop at 0 starts the view at slot 0; each key shows the next page.
    std::string keys = "LRAMP{Enter}V1{Enter}";
    // One page shows 640 slots, so 12,800 slots make 20 pages. The picture is taken before the key
    // is pressed, which makes page0 the view's first page.
    for (int page = 0; page < kCaptureLength / 640; ++page)
        keys += "{shot page" + std::to_string(page) + "} ";
    const auto view = run.run(keys + "M");
    ASSERT_EQ(view.status, 0) << view.stderrText;

    const auto png = run.dumps() / "RAMP.png";
    const auto result = exportRun({"--format", "png", (run.dataFolder() / "RAMP").string(), png.string()});
    ASSERT_EQ(result.status, 0) << result.stderrText;
    const testing::Picture picture = testing::decodePng(testing::readFile(png));
    ASSERT_EQ(picture.height, 20 * 350);
    // The export stacks its pages from top to bottom, 350 rows each and 7,000 in all. Rows follow
    // one another without gaps in the decoded bytes, so page n starts at n * pageBytes.
    const std::size_t pageBytes = picture.rgb.size() / 20;
    for (int page = 0; page < 20; ++page) {
        SCOPED_TRACE(page);
        const testing::Picture shown =
            testing::decodePng(run.readDump("page" + std::to_string(page) + ".png"));
        // Must hold before the comparison: a dump that cannot be decoded gives an empty picture,
        // and an empty range would compare as equal.
        ASSERT_EQ(shown.rgb.size(), pageBytes);
        EXPECT_TRUE(std::equal(shown.rgb.begin(), shown.rgb.end(),
                               picture.rgb.begin() + static_cast<std::ptrdiff_t>(page * pageBytes)));
    }
}

TEST(ExportCommand, SpecialFilesAreRefusedAtOnceAsTheLoadCommandRefusesThem) {
    const TemporaryFolder folder;
    const std::string fifo = (folder / "FIFO").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Neither input can be read to an end: /dev/zero never stops, and opening a FIFO that has no
    // writer normally blocks. The limit of 20 seconds turns such a hang into a failed test.
    for (const std::string& input : {std::string("/dev/zero"), fifo}) {
        SCOPED_TRACE(input);
        const auto result =
            HeadlessRun::runRaw({"export", "--format", "csv", input, "-"}, std::chrono::seconds(20));
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.stderrText, "korvalen: " + input + ": File not found (53)\n");
    }
}

TEST(ExportCommand, BadOptionsExitWithStatusTwoAndOneLine) {
    // Status 2 stands for a command line that cannot work, apart from the 1 that a failing input
    // gives. The test creates no files, so the refusals do not depend on a capture being there.
    const std::vector<std::vector<std::string>> cases = {
        {"export", "CAPTURE"},
        {"export", "--format", "gif", "CAPTURE"},
        {"export", "--format", "vcd"},
        {"export", "--format", "vcd", "--order", "backwards", "CAPTURE"},
        {"export", "--format", "vcd", "--rate", "0", "CAPTURE"},
        {"export", "--format", "vcd", "--rate", "fast", "CAPTURE"},
        {"export", "--format", "png", "CAPTURE", "-"},
        {"export", "--format", "csv", "--no-vector", "CAPTURE"},
        {"export", "--format", "sr", "--vector", "CAPTURE"},
        {"export", "--format", "csv", "--output-dir", "/nonexistent/korvalen", "CAPTURE"},
        {"export", "--format", "csv", "A", "B", "out.csv"},
    };
    for (const auto& arguments : cases) {
        // Labels a case by its last two arguments, so a case needs at least two.
        SCOPED_TRACE(arguments.back() + " after " + arguments[arguments.size() - 2]);
        const auto result = HeadlessRun::runRaw(arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_FALSE(result.stderrText.empty());
        // The first newline must be the last character, which allows exactly one line. An empty
        // text would pass too, because size() - 1 wraps round to npos, so the check for emptiness
        // above is needed.
        EXPECT_EQ(result.stderrText.find('\n'), result.stderrText.size() - 1)
            << "one line: " << result.stderrText;
    }
}

}  // namespace
}  // namespace korvalen
