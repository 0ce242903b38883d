// korvalen: parses the command line, wires the platform together, and runs
// the program in the chosen frontend.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "app/drive_folder.h"
#include "app/options.h"
#include "export/export_command.h"
#include "export/export_format.h"
#include "platform/console.h"
#include "platform/files/dos_file_system.h"
#include "platform/frontend/headless.h"
#include "platform/frontend/window.h"
#include "platform/platform.h"
#include "platform/port/port_factory.h"
#include "shell/program.h"
#include "shell/program_state.h"

namespace {

using korvalen::Options;

constexpr int kBadOptions = 2;

[[noreturn]] void badOption(const std::string& message) {
    std::fprintf(stderr, "korvalen: %s\n", message.c_str());
    std::exit(kBadOptions);
}

std::string readKeyScript(const Options& options) {
    if (!options.keysFile) return options.keys;
    std::ifstream in(*options.keysFile, std::ios::binary);
    if (!in) badOption("cannot read the key script " + options.keysFile->string());
    std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A script file may end with a line break that nobody meant as a key.
    while (!script.empty() && (script.back() == '\n' || script.back() == '\r')) script.pop_back();
    return script;
}

int runWith(const Options& options) {
    std::vector<korvalen::ScriptStep> script;
    try {
        script = korvalen::parseKeyScript(readKeyScript(options));
    } catch (const std::invalid_argument& error) {
        badOption(error.what());
    }

    std::filesystem::path driveFolder;
    if (options.driveC) {
        if (!std::filesystem::is_directory(*options.driveC)) {
            badOption("--drive-c: " + options.driveC->string() + " is not a folder");
        }
        driveFolder = *options.driveC;
    } else {
        driveFolder = korvalen::defaultDriveFolder();
    }
    if (options.dumpFolder && !std::filesystem::is_directory(*options.dumpFolder)) {
        badOption("--dump: " + options.dumpFolder->string() + " is not a folder");
    }

    try {
        (void)korvalen::parsePortSpec(options.port);
    } catch (const std::invalid_argument& error) {
        badOption(error.what());
    }

    // The window comes first: without a display the one line that says so is
    // all the user sees, before any port is looked for.
    korvalen::VirtualScreen screen;
    korvalen::Keyboard keyboard;
    korvalen::SampleCounter samples;
    std::unique_ptr<korvalen::Frontend> frontend;
    if (options.display == Options::Display::kHeadless) {
        frontend = korvalen::makeHeadlessFrontend(screen, keyboard, samples, std::move(script), options.dumpFolder);
    } else {
        std::string error;
        frontend = korvalen::makeWindowFrontend(screen, keyboard, error);
        if (!frontend) {
            std::fprintf(stderr, "korvalen: %s (use --display headless to run without a window)\n", error.c_str());
            return 1;
        }
    }

    korvalen::PortSelection port;
    try {
        port = korvalen::openPort(options.port, options.portBase);
    } catch (const std::invalid_argument& error) {
        badOption(error.what());
    }
    if (!port.notice.empty()) std::fprintf(stderr, "korvalen: %s\n", port.notice.c_str());

    std::unique_ptr<korvalen::Clock> clock;
    if (options.clock) {
        clock = std::make_unique<korvalen::FixedClock>(*options.clock);
    } else {
        clock = std::make_unique<korvalen::SystemClock>();
    }
    korvalen::Console console(screen, keyboard, *clock);
    korvalen::DosFileSystem files(driveFolder, options.printer);
    korvalen::Platform platform{console, *port.port, files, samples, port.firmwareWord, options.delayStepNs};
    auto state = std::make_unique<korvalen::ProgramState>();

    return frontend->run([&] {
        try {
            return korvalen::runProgram(*state, platform);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "korvalen: %s\n", error.what());
            return 1;
        }
    });
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    CLI::App app{"KORVALEN: capture and inspect an 8-bit signal on the parallel port", "korvalen"};
    app.set_version_flag("--version", std::string("korvalen ") + KORVALEN_VERSION);

    std::string display = "window";
    app.add_option("--display", display, "window or headless")->check(CLI::IsMember({"window", "headless"}));
    app.add_option("--drive-c", options.driveC,
                   "host folder that stands for drive C: (default: $XDG_DATA_HOME/korvalen/drive_c)");
    app.add_option("--port", options.port, "auto | direct[:ADDR] | ppdev[:DEVICE] | sim[:SOURCE]")
        ->default_str("auto");
    std::string portBase;
    app.add_option("--port-base", portBase, "stands in for the firmware's record of the first parallel port");
    app.add_option("--printer", options.printer, "device or file that the printer device writes to");
    std::string clock;
    app.add_option("--clock", clock, "a fixed clock: YYYY-MM-DDTHH:MM:SS[.ff]");
    auto* keys = app.add_option("--keys", options.keys, "headless: the key script");
    app.add_option("--keys-file", options.keysFile, "headless: a file holding the key script")->excludes(keys);
    app.add_option("--dump", options.dumpFolder, "headless: where screen dumps go");
    app.add_option("--delay-step-ns", options.delayStepNs,
                   "real-time length of one step of the Z delay, in ns (default 1000)")
        ->check(CLI::Range(std::int64_t{0}, std::int64_t{1'000'000'000}));

    korvalen::ExportOptions exportOptions;
    std::string exportFormat;
    std::string exportOrder = "slots";
    CLI::App* exportCommand = app.add_subcommand(
        "export",
        "turn capture files into VCD, sigrok session (sr), CSV or PNG files; INPUT may be a folder");
    exportCommand->add_option("--format", exportFormat, "the kind of file to write")
        ->required()
        ->check(CLI::IsMember(korvalen::exportFormatsByName()));
    exportCommand->add_option("--rate", exportOptions.sampleRateHz,
                              "samples per second, for the time axis (default 100000)");
    exportCommand
        ->add_option("--order", exportOrder,
                     "slots: 0..12799 as stored (default); time: from the stop position round the ring")
        ->check(CLI::IsMember(korvalen::sampleOrdersByName()));
    exportCommand->add_option("--output-dir", exportOptions.outputDir,
                              "folder for the outputs of several INPUTs");
    exportCommand->add_flag("--no-vector", exportOptions.vcdWiresOnly,
                            "vcd: wires only, for readers that take no 8-bit vector (sigrok-cli, PulseView)");
    exportCommand
        ->add_option(
            "files", exportOptions.files,
            "INPUT... [OUTPUT]: OUTPUT (with the format's extension, or - for standard output) follows a "
            "single INPUT; by default each output is INPUT plus the extension")
        ->required()
        ->type_name("");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help);
    } catch (const CLI::CallForVersion& version) {
        return app.exit(version);
    } catch (const CLI::ParseError& error) {
        std::fprintf(stderr, "korvalen: %s\n", error.what());
        return kBadOptions;
    }

    if (*exportCommand) {
        exportOptions.format = korvalen::exportFormatsByName().at(exportFormat);
        exportOptions.order = korvalen::sampleOrdersByName().at(exportOrder);
        return korvalen::runExport(exportOptions);
    }
    options.display = display == "headless" ? Options::Display::kHeadless : Options::Display::kWindow;
    if (!portBase.empty()) {
        try {
            options.portBase = korvalen::parsePortAddress(portBase);
        } catch (const std::invalid_argument& error) {
            badOption(std::string("--port-base: ") + error.what());
        }
    }
    if (!clock.empty()) {
        korvalen::LocalTime time;
        if (!korvalen::parseClockSetting(clock, time)) badOption("--clock: expected YYYY-MM-DDTHH:MM:SS[.ff]");
        options.clock = time;
    }
    try {
        return runWith(options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "korvalen: %s\n", error.what());
        return 1;
    }
}
