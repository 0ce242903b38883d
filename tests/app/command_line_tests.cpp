/*
 * Hands word lists to parseCommandLine and checks either the CommandLine it returns or the
 * BadOptions it throws. The command field says which group of options a test goes on to read; a
 * capture fills two of them, its own in captureOptions and those of the machine in options. Help
 * and version come back as text in the result. The later tests cover refusals, some of which
 * depend on the display chosen or on whether an option stands before or after the subcommand's
 * name.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace korvalen {
namespace {

// Puts the program's name in front, because argv[0] is not an option. The list is taken by value,
// so its strings live until parseCommandLine has returned, but no longer: nothing in the result
// may point into argv.
CommandLine parse(std::vector<std::string> words) {
    words.insert(words.begin(), "korvalen");
    // The pointers are collected only after the insert above, which moves the strings and may
    // reallocate the vector. Adding a word after this point would leave them dangling.
    std::vector<const char*> argv;
    for (const std::string& word : words) argv.push_back(word.c_str());
    return parseCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandLine, MenuProgramOptionsAreSettled) {
    const CommandLine line = parse({"--display", "headless", "--port-base", "0xD010", "--clock",
                                    "2026-12-21T10:20:30.50", "--keys", "Q", "--realtime"});
    // Fatal on purpose: with another command the option fields read below would tell nothing
    // useful.
    ASSERT_EQ(line.command, CommandLine::Command::kMenuProgram);
    EXPECT_EQ(line.options.display, Options::Display::kHeadless);
    EXPECT_EQ(line.options.portBase, std::uint16_t{0xD010});
    ASSERT_TRUE(line.options.clock.has_value());
    // The digits after the point are a fraction of a second, so .50 is 500,000 microseconds and
    // not 50.
    EXPECT_EQ(line.options.clock->microsecond, 500'000);
    EXPECT_EQ(line.options.keys, "Q");
    EXPECT_TRUE(line.options.realtime);
    EXPECT_FALSE(parse({}).options.realtime);
}

TEST(CommandLine, InfoTakesItsFilesAndJson) {
    const CommandLine line = parse({"info", "--json", "RUN1", "DTA"});
    ASSERT_EQ(line.command, CommandLine::Command::kInfo);
    EXPECT_TRUE(line.infoOptions.json);
    // The files keep the order in which they were typed, and the option before them is not counted
    // as one.
    EXPECT_EQ(line.infoOptions.files, (std::vector<std::string>{"RUN1", "DTA"}));
    EXPECT_FALSE(parse({"info", "RUN1"}).infoOptions.json);
}

TEST(CommandLine, ExportTakesItsFormatAndFiles) {
    const CommandLine line = parse({"export", "--format", "csv", "--order", "time", "A.TXT", "a.csv"});
    ASSERT_EQ(line.command, CommandLine::Command::kExport);
    EXPECT_FALSE(line.exportOptions.sampleRateHz) << "without --rate each capture's own rate is taken";
    // The rate is optional, so a capture exported without one can be told from one where a rate
    // was typed.
    EXPECT_EQ(parse({"export", "--format", "vcd", "--rate", "250000", "A"}).exportOptions.sampleRateHz,
              250'000u);
    EXPECT_EQ(line.exportOptions.format, ExportFormat::kCsv);
    EXPECT_EQ(line.exportOptions.order, SampleOrder::kTime);
    EXPECT_EQ(line.exportOptions.files, (std::vector<std::string>{"A.TXT", "a.csv"}));
}

TEST(CommandLine, VcdHoldsTheWiresOnlyUnlessTheVectorIsAskedFor) {
    // The optional keeps three states apart: neither flag typed, the vector asked for, and the
    // vector declined. The parser reports the first as empty and does not turn it into one of the
    // other two.
    struct Case {
        std::vector<std::string> flags;
        std::optional<VcdVector> vector;
    };
    const Case cases[] = {
        {{}, std::nullopt},
        {{"--vector"}, VcdVector::kIncluded},
        {{"--no-vector"}, VcdVector::kLeftOut},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words{"export", "--format", "vcd", "A.TXT"};
        // The flags go behind the file name, so this also shows that options are accepted after
        // the files.
        words.insert(words.end(), c.flags.begin(), c.flags.end());
        EXPECT_EQ(parse(words).exportOptions.vcdVector, c.vector) << words.back();
    }
}

TEST(CommandLine, CaptureTakesItsOwnOptionsAndThoseOfTheMachineAfterIt) {
    const CommandLine line = parse({"capture",
                                    "--mode",
                                    "z",
                                    "--delay",
                                    "-3",
                                    "--samples",
                                    "20000",
                                    "--callsign",
                                    "W1AW",
                                    "--comments",
                                    "7.040 MHZ",
                                    "--output",
                                    "RUN1",
                                    "--format",
                                    "vcd",
                                    "--quiet",
                                    "--port",
                                    "sim:ramp",
                                    "--port-base",
                                    "0x278",
                                    "--clock",
                                    "2026-12-20T09:30:15",
                                    "--drive-c",
                                    "/tmp",
                                    "--printer",
                                    "/tmp/printed",
                                    "--delay-step-ns",
                                    "5",
                                    "--realtime"});
    ASSERT_EQ(line.command, CommandLine::Command::kCapture);
    const CaptureOptions& capture = line.captureOptions;
    // The mode letter was typed in lower case.
    EXPECT_EQ(capture.mode, CaptureMode::kDelay);
    // The word -3 is taken as the value of --delay although it begins like an option.
    EXPECT_EQ(capture.delay, std::int16_t{-3});
    EXPECT_EQ(capture.samples, 20'000u);
    EXPECT_EQ(capture.callsign, "W1AW");
    EXPECT_EQ(capture.comments, "7.040 MHZ");
    EXPECT_EQ(capture.outputName, "RUN1");
    EXPECT_EQ(capture.format, ExportFormat::kVcd);
    EXPECT_TRUE(capture.quiet);
    EXPECT_EQ(line.options.port, "sim:ramp");
    EXPECT_EQ(line.options.portBase, std::uint16_t{0x278});
    EXPECT_TRUE(line.options.clock.has_value());
    EXPECT_EQ(line.options.driveC, std::filesystem::path("/tmp"));
    EXPECT_EQ(line.options.printer, std::filesystem::path("/tmp/printed"));
    EXPECT_EQ(line.options.delayStepNs, 5);
    EXPECT_TRUE(line.options.realtime);

    // Left to their defaults: D, and the capture file itself.
    const CommandLine plain = parse({"capture", "--format", "capture", "--output-file", "-"});
    EXPECT_EQ(plain.captureOptions.mode, CaptureMode::kNoDisplay);
    EXPECT_FALSE(plain.captureOptions.samples);
    // Naming the capture format gives an empty optional, so an empty format stands for the capture
    // file and a filled one for an export.
    EXPECT_FALSE(plain.captureOptions.format);
    EXPECT_EQ(plain.captureOptions.outputFile, std::filesystem::path("-"));
    // Listing the logic analyzers captures nothing, so it needs no destination.
    EXPECT_EQ(parse({"capture", "--port", "sigrok:?"}).command, CommandLine::Command::kCapture);
    const CommandLine automatic = parse({"capture", "--mode", "a", "--check", "-5", "--files", "3"});
    // A negative check number is valid here, whereas inf is among the refused values further down.
    EXPECT_EQ(automatic.captureOptions.checkNumber, -5.0f);
    EXPECT_EQ(automatic.captureOptions.files, 3);
}

TEST(CommandLine, HelpAndVersionAreTextForStdout) {
    const CommandLine version = parse({"--version"});
    ASSERT_EQ(version.command, CommandLine::Command::kPrinted);
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // prefix.
    EXPECT_EQ(version.printed.rfind("korvalen ", 0), 0u) << version.printed;
    EXPECT_NE(version.printed.find("License GPL-3.0-or-later"), std::string::npos) << version.printed;
    // After a subcommand's name, --help gives that subcommand's options, of which --format is one.
    const CommandLine help = parse({"export", "--help"});
    ASSERT_EQ(help.command, CommandLine::Command::kPrinted);
    EXPECT_NE(help.printed.find("--format"), std::string::npos) << help.printed;
}

TEST(CommandLine, RefusesWhatCannotWork) {
    // Several values lie just past a limit: 0x10000 is one more than 16 bits hold, and a delay of
    // 32768 is one more than a signed 16-bit number holds. Other lists pair options that exclude
    // each other, leave out something required such as the export format or the capture's
    // destination, or give an option to a mode that does not take it, such as --samples with mode
    // a.
    const std::vector<std::vector<std::string>> cases = {
        {"--display", "tv"},
        {"--port-base", "0x10000"},
        {"--clock", "yesterday"},
        {"--keys", "Q", "--keys-file", "k.txt"},
        {"--delay-step-ns", "-1"},
        {"--frobnicate"},
        {"export", "--format", "wav", "A.TXT"},
        {"export", "A.TXT"},
        {"export", "--format", "vcd", "--vector", "--no-vector", "A.TXT"},
        {"info"},
        {"info", "--csv", "A.TXT"},
        {"capture"},
        {"capture", "--mode", "b", "--output", "X"},
        {"capture", "--samples", "0", "--output", "X"},
        {"capture", "--output", "X", "--output-file", "x"},
        {"capture", "--output", "X", "--display", "headless"},
        {"capture", "--output", "X", "--files", "3"},
        {"capture", "--output", "X", "--delay", "5"},
        {"capture", "--mode", "z", "--delay", "32768", "--output", "X"},
        {"capture", "--output", "X", "--callsign", "TAB\tIN"},
        {"capture", "--output-file", "-", "--format", "png"},
        {"capture", "--mode", "a", "--output", "X"},
        {"capture", "--mode", "a", "--samples", "100"},
        {"capture", "--mode", "a", "--format", "vcd"},
        {"capture", "--mode", "a", "--files", "27"},
        {"capture", "--mode", "a", "--check", "inf"},
    };
    for (const auto& words : cases) {
        // The words are joined for the failure message alone, so that it shows which list was
        // accepted.
        std::string joined;
        for (const auto& word : words) joined += word + " ";
        EXPECT_THROW((void)parse(words), BadOptions) << joined;
    }
}

// A window would play no script and write no dump: saying so beats ignoring them.
TEST(CommandLine, KeyScriptsAndDumpsAreRefusedWithAWindow) {
    // The first and third lists name no display and are refused all the same, so the window is the
    // default. In each list the refused option must stand second to last, followed by its value,
    // because the checks below take its name from there.
    const std::vector<std::vector<std::string>> cases = {
        {"--keys", "Q"},
        {"--display", "window", "--keys-file", "keys.txt"},
        {"--dump", "/tmp"},
    };
    for (const auto& words : cases) {
        try {
            (void)parse(words);
            // Reached only when parse did not throw.
            ADD_FAILURE() << words[words.size() - 2] << " was accepted";
        } catch (const BadOptions& error) {
            EXPECT_EQ(std::string(error.what()), words[words.size() - 2] +
                                                     " is for --display headless; the window takes its keys "
                                                     "from the keyboard");
        }
    }
    // The same options pass once the headless display is chosen, so it was the window that made
    // them invalid.
    EXPECT_NO_THROW((void)parse({"--display", "headless", "--keys", "Q", "--dump", "/tmp"}));
}

// A subcommand runs instead of the menu program: the menu program's options
// before its name would do nothing, and are refused rather than ignored.
TEST(CommandLine, MenuProgramOptionsAreRefusedBeforeASubcommand) {
    struct Case {
        std::vector<std::string> words;
        std::string refused;
    };
    // When several such options come before the subcommand, the message names the first: --display
    // is expected although --dump follows it.
    const Case cases[] = {
        {{"--keys", "Q", "export", "--format", "csv", "RUN1", "-"}, "--keys"},
        {{"--port", "sim:ramp", "export", "--format", "vcd", "RUN1"}, "--port"},
        {{"--drive-c", "/tmp", "info", "RUN1"}, "--drive-c"},
        {{"--display", "headless", "--dump", "/tmp", "info", "--json", "RUN1"}, "--display"},
        {{"--realtime", "info", "RUN1"}, "--realtime"},
        {{"--port", "sim:ramp", "capture", "--output", "RUN1"}, "--port"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused);
        try {
            (void)parse(c.words);
            ADD_FAILURE() << "accepted";
        } catch (const BadOptions& error) {
            // Only the start of the message is compared, which leaves the wording after it free to
            // change.
            EXPECT_TRUE(
                std::string(error.what()).starts_with(c.refused + " is an option of the menu program"))
                << error.what();
        }
    }
    // After its name they are the capture's own.
    EXPECT_EQ(parse({"capture", "--port", "sim:ramp", "--output", "RUN1"}).options.port, "sim:ramp");
}

}  // namespace
}  // namespace korvalen
