// korvalen: parses the command line, wires the platform together, and runs
// the program in the chosen frontend.

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "app/command_line.h"
#include "app/drive_folder.h"
#include "app/end_signals.h"
#include "app/key_script_file.h"
#include "app/options.h"
#include "export/export_command.h"
#include "export/info_command.h"
#include "platform/console.h"
#include "platform/files/dos_file_system.h"
#include "platform/frontend/headless.h"
#include "platform/frontend/window.h"
#include "platform/platform.h"
#include "platform/port/port_factory.h"
#include "platform/port/sigrok_glue.h"
#include "platform/timing/capture_clock.h"
#include "platform/timing/realtime_scheduling.h"
#include "shell/program.h"
#include "shell/program_state.h"

namespace {

using korvalen::Options;

constexpr int kBadOptions = 2;

[[noreturn]] void badOption(const std::string& message) {
    throw korvalen::BadOptions(message);
}

std::string readKeyScript(const Options& options) {
    return options.keysFile ? korvalen::readKeyScriptFile(*options.keysFile) : options.keys;
}

// --port sigrok:? and sigrok:DRIVER:?: the devices found, on stdout.
int listAnalyzers(const korvalen::SigrokSpec& spec) {
    std::string whyNot;
    const korvalen::SigrokGlue* glue = korvalen::loadSigrokGlue(whyNot);
    if (glue == nullptr) badOption("--port sigrok: not available: " + whyNot);
    const korvalen::SigrokListing listing = glue->list(spec);
    if (!listing.error.empty()) badOption("--port sigrok: " + listing.error);
    std::fputs(listing.text.c_str(), stdout);
    return 0;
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

    korvalen::PortSpec portSpec;
    try {
        portSpec = korvalen::parsePortSpec(options.port);
    } catch (const std::invalid_argument& error) {
        badOption(error.what());
    }
    if (portSpec.kind == korvalen::PortKind::kSigrok && portSpec.sigrok.listing)
        return listAnalyzers(portSpec.sigrok);

    // Before the window: its thread is kept off the CPU the captures get.
    std::unique_ptr<korvalen::CaptureScheduling> realtime;
    if (options.realtime) {
        korvalen::RealtimeSetup setup;
        try {
            setup = korvalen::setUpRealtime(options.display == Options::Display::kWindow);
        } catch (const std::invalid_argument& error) {
            badOption(error.what());
        }
        for (const std::string& notice : setup.notices)
            std::fprintf(stderr, "korvalen: %s\n", notice.c_str());
        realtime = std::move(setup.scheduling);
    }

    // The window comes first: without a display the one line that says so is
    // all the user sees, before any port is looked for.
    korvalen::VirtualScreen screen;
    korvalen::Keyboard keyboard;
    const korvalen::EndSignals endSignals(keyboard);
    korvalen::SampleCounter samples;
    std::unique_ptr<korvalen::Frontend> frontend;
    if (options.display == Options::Display::kHeadless) {
        frontend =
            korvalen::makeHeadlessFrontend(screen, keyboard, samples, std::move(script), options.dumpFolder);
    } else {
        std::string error;
        frontend = korvalen::makeWindowFrontend(screen, keyboard, error);
        if (!frontend) {
            std::fprintf(stderr, "korvalen: %s (use --display headless to run without a window)\n",
                         error.c_str());
            return 1;
        }
    }

    korvalen::PortSelection port;
    try {
        port =
            korvalen::openPort(portSpec, options.portBase, korvalen::KernelPaths{}, korvalen::loadSigrokGlue);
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
    korvalen::Platform platform{console,
                                *port.port,
                                files,
                                samples,
                                port.firmwareWord,
                                options.delayStepNs,
                                korvalen::systemCaptureClock(),
                                realtime ? *realtime : korvalen::ordinaryScheduling()};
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
    try {
        korvalen::CommandLine commandLine = korvalen::parseCommandLine(argc, argv);
        switch (commandLine.command) {
            case korvalen::CommandLine::Command::kPrinted:
                std::fputs(commandLine.printed.c_str(), stdout);
                return 0;
            case korvalen::CommandLine::Command::kExport:
                return korvalen::runExport(commandLine.exportOptions);
            case korvalen::CommandLine::Command::kInfo:
                return korvalen::runInfo(commandLine.infoOptions);
            case korvalen::CommandLine::Command::kMenuProgram:
                return runWith(commandLine.options);
        }
    } catch (const korvalen::BadOptions& error) {
        std::fprintf(stderr, "korvalen: %s\n", error.what());
        return kBadOptions;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "korvalen: %s\n", error.what());
        return 1;
    }
    return 1;
}
