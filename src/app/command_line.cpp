/*
 * Turns the program's arguments into a CommandLine that says which command to run and with which
 * options. parseCommandLine declares the menu program's options and the export, info and capture
 * subcommands, parses once, and then settles the values of the command that was chosen. Values
 * that need a conversion are held as text until after parsing. Bad input leaves as BadOptions,
 * whether the parser or a later step finds it, while help and version texts are returned for the
 * caller to print.
 */
#include "app/command_line.h"

#include <CLI/CLI.hpp>
#include <initializer_list>
#include <sstream>

#include "app/capture_command_line.h"
#include "app/platform_wiring.h"
#include "app/vcd_vector_flags.h"
#include "export/export_format.h"
#include "platform/port/port_address.h"

namespace korvalen {

namespace {

constexpr const char* kLicenceNotice =
    "Copyright (C) 2026 the KORVALEN developers\n"
    "License GPL-3.0-or-later: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.";

// A key script and dumps belong to a headless run: in a window the keys come
// from the keyboard, and an option that would do nothing there is refused
// rather than ignored.
void refuseHeadlessOnlyOptionsInAWindow(const std::string& display,
                                        std::initializer_list<const CLI::Option*> headlessOnly) {
    // Headless runs may use these options freely. Since window is the default display, --keys
    // given without --display headless is refused too.
    if (display == "headless") return;
    for (const CLI::Option* option : headlessOnly) {
        // count() tells whether the option was typed at all, so even a value equal to the default
        // is refused.
        if (option->count() > 0) {
            throw BadOptions(option->get_name() +
                             " is for --display headless; the window takes its keys from the keyboard");
        }
    }
}

// A subcommand runs instead of the menu program, so the menu program's
// options given before its name would do nothing: refused rather than
// ignored. (A subcommand's options follow its name and are its own.)
void refuseMenuProgramOptionsBefore(const CLI::App& subcommand, const CLI::App& menuProgram) {
    // For example, "korvalen --realtime capture" is refused, while "korvalen capture --realtime"
    // is accepted.
    for (const CLI::Option* option : menuProgram.get_options()) {
        if (option->count() > 0) {
            throw BadOptions(option->get_name() + " is an option of the menu program, not of korvalen " +
                             subcommand.get_name() + " (whose options follow its name)");
        }
    }
}

// The text of the options that are settled after parsing.
struct PlatformOptionTexts {
    // Both stay empty when their option is not given, and settlePlatformOptions then leaves the
    // matching setting untouched.
    std::string portBase;
    std::string clock;
};

// The options of the machine a capture runs on, as the menu program and
// `korvalen capture` both take them.
void addPlatformOptions(CLI::App& app, PlatformOptions& options, PlatformOptionTexts& texts) {
    app.add_option("--drive-c", options.driveC,
                   "host folder that stands for drive C: (default: $XDG_DATA_HOME/korvalen/drive_c)");
    // default_str only sets the default shown in the help; the value used without --port is the
    // one PlatformOptions starts with.
    app.add_option("--port", options.port,
                   "auto | direct[:ADDR] | ppdev[:DEVICE] | sim[:SOURCE][@RATE] (RATE such as 150k or 1M) | "
                   "sigrok[:DRIVER[:KEY=VALUE,...]]; sigrok:? lists the logic analyzers found")
        ->default_str("auto");
    app.add_option("--port-base", texts.portBase,
                   "stands in for the firmware's record of the first parallel port");
    app.add_option("--printer", options.printer, "device or file that the printer device writes to");
    app.add_option("--clock", texts.clock, "a fixed clock: YYYY-MM-DDTHH:MM:SS[.ff]");
    // The upper limit equals StepDelay's longest step, so an accepted value is never shortened
    // there.
    app.add_option("--delay-step-ns", options.delayStepNs,
                   "real-time length of one step of the Z delay, in ns (default 1000)")
        ->check(CLI::Range(std::int64_t{0}, std::int64_t{1'000'000'000}));
    app.add_flag("--realtime", options.realtime,
                 "real-time scheduling (SCHED_FIFO), locked memory and a CPU of its own while capturing");
}

void settlePlatformOptions(const PlatformOptionTexts& texts, PlatformOptions& options) {
    if (!texts.portBase.empty()) {
        // The address parser reports bad text as std::invalid_argument; it is rethrown as
        // BadOptions with the option's name in front, so callers have one kind of error to handle.
        try {
            options.portBase = parsePortAddress(texts.portBase);
        } catch (const std::invalid_argument& error) {
            throw BadOptions(std::string("--port-base: ") + error.what());
        }
    }
    if (!texts.clock.empty()) {
        // Parsed into a local first, so options.clock is set only from a text that was read
        // completely.
        LocalTime time;
        if (!parseClockSetting(texts.clock, time))
            throw BadOptions("--clock: expected YYYY-MM-DDTHH:MM:SS[.ff]");
        options.clock = time;
    }
}

// --port sigrok:? captures nothing: the run lists the logic analyzers and ends.
[[nodiscard]] bool listsAnalyzersOnly(const std::string& port) {
    try {
        return asksForAnalyzerList(parsePortRequest(port));
    } catch (const std::invalid_argument&) {
        return false;  // refused with its own message before anything starts
    }
}

}  // namespace

// Throws BadOptions for arguments that cannot be used. The parser writes through references into
// result and the locals below, so these must all be declared before app.parse and outlive it.
CommandLine parseCommandLine(int argc, const char* const* argv) {
    CommandLine result;
    Options& options = result.options;
    CLI::App app{"KORVALEN: capture and inspect an 8-bit signal on the parallel port", "korvalen"};
    app.set_version_flag("--version", std::string("korvalen ") + KORVALEN_VERSION + "\n" + kLicenceNotice);
    app.footer(
        "Every capture records when it started, its samples, its mean rate and its largest gap (the "
        "longest stall between two samples); the window's title shows them, S and the automatic capture "
        "save them beside the capture file (.timing.NAME), and `korvalen info FILE` prints them. "
        "--realtime keeps other tasks from stalling a capture; sim:SOURCE@RATE paces the simulated port "
        "to RATE samples a second.");

    // Kept as text for the parser's check and turned into the enum at the end, once no subcommand
    // has taken over.
    std::string display = "window";
    app.add_option("--display", display, "window or headless")->check(CLI::IsMember({"window", "headless"}));
    PlatformOptionTexts platformTexts;
    addPlatformOptions(app, options, platformTexts);
    // The pointers to these three options are kept so that their use can be checked against the
    // display after parsing.
    auto* keys = app.add_option("--keys", options.keys, "headless: the key script");
    auto* keysFile =
        app.add_option("--keys-file", options.keysFile, "headless: a file holding the key script")
            ->excludes(keys);
    auto* dump = app.add_option("--dump", options.dumpFolder, "headless: where screen dumps go");

    ExportOptions& exportOptions = result.exportOptions;
    // No default is needed, because --format is required whenever export is used.
    std::string exportFormat;
    std::string exportOrder = "slots";
    CLI::App* exportCommand = app.add_subcommand(
        "export",
        "turn capture files into VCD, sigrok session (sr), CSV or PNG files; INPUT may be a folder");
    exportCommand->add_option("--format", exportFormat, "the kind of file to write")
        ->required()
        ->check(CLI::IsMember(exportFormatsByName()));
    exportCommand->add_option("--rate", exportOptions.sampleRateHz,
                              "samples per second, for the time axis (default: the rate recorded with the "
                              "capture, else 100000)");
    exportCommand
        ->add_option("--order", exportOrder,
                     "slots: 0..12799 as stored (default); time: from the stop position round the ring")
        ->check(CLI::IsMember(sampleOrdersByName()));
    exportCommand->add_option("--output-dir", exportOptions.outputDir,
                              "folder for the outputs of several INPUTs");
    // Must live until after parsing, when given() is asked for the result.
    const VcdVectorFlags exportVector(*exportCommand);
    // Inputs and the optional output arrive in one list; nothing here separates them, so that is
    // left to whoever uses the options.
    exportCommand
        ->add_option(
            "files", exportOptions.files,
            "INPUT... [OUTPUT]: OUTPUT (with the format's extension, or - for standard output) follows a "
            "single INPUT; by default each output is INPUT plus the extension")
        ->required()
        ->type_name("");

    InfoOptions& infoOptions = result.infoOptions;
    CLI::App* infoCommand = app.add_subcommand(
        "info",
        "what capture files hold: label, stop index, values and recorded timing; FILE may be a folder");
    infoCommand->add_flag("--json", infoOptions.json, "one JSON array for scripts");
    infoCommand->add_option("files", infoOptions.files, "FILE...")->required()->type_name("");

    // The capture's machine options are the menu program's, given after `capture`.
    PlatformOptionTexts captureTexts;
    // Constructed before parsing because its constructor is what registers the subcommand.
    CaptureCommandLine captureCommand(app, result.captureOptions);
    // Writes to the same Options as the menu program's set, so a capture finds its machine
    // settings in the usual place. Only the texts are separate, and the ones settled are those of
    // the command that runs.
    addPlatformOptions(captureCommand.command(), options, captureTexts);

    // Success is itself a ParseError in CLI11, so its handler has to come first; otherwise --help
    // and --version would be reported as bad options.
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& printedAndDone) {
        // --help and --version: what CLI11 would print, kept for the caller.
        std::ostringstream out;
        // Takes whatever the parser writes to its error stream, which is then dropped; only the
        // normal output is returned.
        std::ostringstream err;
        (void)app.exit(printedAndDone, out, err);
        result.command = CommandLine::Command::kPrinted;
        result.printed = out.str();
        return result;
    } catch (const CLI::ParseError& error) {
        throw BadOptions(error.what());
    }

    // Called without arguments, get_subcommands gives the subcommands that were used, so the loop
    // does nothing for a plain menu run.
    for (const CLI::App* subcommand : app.get_subcommands()) refuseMenuProgramOptionsBefore(*subcommand, app);
    // An App converts to true when it was used on the command line; the tests on info and capture
    // below work the same way.
    if (*exportCommand) {
        result.command = CommandLine::Command::kExport;
        // The lookups cannot fail, since the parser checked both names against these same tables.
        exportOptions.format = exportFormatsByName().at(exportFormat);
        exportOptions.order = sampleOrdersByName().at(exportOrder);
        exportOptions.vcdVector = exportVector.given();
        return result;
    }
    if (*infoCommand) {
        result.command = CommandLine::Command::kInfo;
        return result;
    }
    if (captureCommand.command()) {
        result.command = CommandLine::Command::kCapture;
        // Comes before the capture's own checks, so a bad --port-base or --clock is reported ahead
        // of a missing destination.
        settlePlatformOptions(captureTexts, options);
        // With --port sigrok:? the argument is true, and the run is accepted although it names
        // nowhere to save.
        captureCommand.settle(listsAnalyzersOnly(options.port));
        return result;
    }
    // Reached only without a subcommand, so from here on the options are the menu program's own.
    refuseHeadlessOnlyOptionsInAWindow(display, {keys, keysFile, dump});
    options.display = display == "headless" ? Options::Display::kHeadless : Options::Display::kWindow;
    settlePlatformOptions(platformTexts, options);
    return result;
}

}  // namespace korvalen
