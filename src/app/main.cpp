// korvalen: parses the command line, wires the platform together, and runs
// the program in the chosen frontend.

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "app/command_line.h"
#include "app/end_signals.h"
#include "app/key_script_file.h"
#include "app/options.h"
#include "app/platform_wiring.h"
#include "app/standard_streams.h"
#include "export/capture_command.h"
#include "export/export_command.h"
#include "export/info_command.h"
#include "platform/frontend/headless.h"
#include "platform/frontend/window.h"
#include "shell/program.h"
#include "shell/program_state.h"

namespace {

using korvalen::Options;

// For a command line that cannot work; other failures caught in this file give 1.
constexpr int kBadOptions = 2;

[[noreturn]] void badOption(const std::string& message) {
    throw korvalen::BadOptions(message);
}

// With a key script file given, `keys` is ignored.
std::string readKeyScript(const Options& options) {
    return options.keysFile ? korvalen::readKeyScriptFile(*options.keysFile) : options.keys;
}

// The script, the folders and the form of the port request are checked first, so a mistake there
// ends the run with status 2 before a window opens. What openPort refuses shows only later, when
// WiredPlatform is built.
int runWith(const Options& options) {
    std::vector<korvalen::ScriptStep> script;
    try {
        // BadOptions derives from runtime_error, not invalid_argument, so one thrown while reading
        // the file passes this handler unchanged; only a script that does not parse is converted.
        script = korvalen::parseKeyScript(readKeyScript(options));
    } catch (const std::invalid_argument& error) {
        badOption(error.what());
    }

    const std::filesystem::path driveFolder = korvalen::driveFolderFor(options);
    if (options.dumpFolder && !std::filesystem::is_directory(*options.dumpFolder)) {
        badOption("--dump: " + options.dumpFolder->string() + " is not a folder");
    }
    const korvalen::PortRequest portRequest = korvalen::checkedPortRequest(options);
    if (korvalen::asksForAnalyzerList(portRequest)) return korvalen::listAnalyzers(portRequest.sigrok);

    // Before the window: its thread is kept off the CPU the captures get.
    const std::unique_ptr<korvalen::CaptureScheduling> realtime =
        korvalen::realtimeFor(options, options.display == Options::Display::kWindow);

    // The window comes first: without a display the one line that says so is
    // all the user sees, before any port is looked for.
    korvalen::VirtualScreen screen;
    // Declared before endSignals, whose watcher thread holds a reference to it. Destruction runs
    // in reverse, so the watcher is joined while the keyboard still exists.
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
        // Status 1 rather than 2: the options were well formed, but the window could not be made,
        // and `error` says why.
        if (!frontend) {
            std::fprintf(stderr, "korvalen: %s (use --display headless to run without a window)\n",
                         error.c_str());
            return 1;
        }
    }

    // The port is opened here, after the frontend exists. A null `realtime` selects ordinary
    // scheduling.
    korvalen::WiredPlatform wired(options, portRequest, driveFolder, screen, keyboard, samples,
                                  realtime.get());
    auto state = std::make_unique<korvalen::ProgramState>();
    // The callable turns an exception into status 1 itself, so none from runProgram travels up
    // through the frontend. Even a BadOptions thrown in there would give 1, not 2.
    return frontend->run([&] {
        try {
            return korvalen::runProgram(*state, wired.platform());
        } catch (const std::exception& error) {
            std::fprintf(stderr, "korvalen: %s\n", error.what());
            return 1;
        }
    });
}

// korvalen capture: the logic on this thread, its screen shown nowhere, and no
// keys but the end that a signal asks for.
int runCaptureWith(const korvalen::PlatformOptions& options, const korvalen::CaptureOptions& capture) {
    const std::filesystem::path driveFolder = korvalen::driveFolderFor(options);
    const korvalen::PortRequest portRequest = korvalen::checkedPortRequest(options);
    if (korvalen::asksForAnalyzerList(portRequest)) return korvalen::listAnalyzers(portRequest.sigrok);
    // There is no window here, hence no window thread to keep off the CPU of the captures.
    const std::unique_ptr<korvalen::CaptureScheduling> realtime = korvalen::realtimeFor(options, false);
    korvalen::VirtualScreen screen;
    korvalen::Keyboard keyboard;
    // Before the threads of the port and of the progress, which inherit its mask.
    const korvalen::EndSignals endSignals(keyboard);
    korvalen::SampleCounter samples;
    // Quiet drops the port's notice unless the program chose the device itself.
    korvalen::WiredPlatform wired(options, portRequest, driveFolder, screen, keyboard, samples,
                                  realtime.get(),
                                  capture.quiet ? korvalen::Notices::kChoicesOnly : korvalen::Notices::kAll);
    auto state = std::make_unique<korvalen::ProgramState>();
    return korvalen::runCaptureCommand(*state, wired.platform(), capture);
}

}  // namespace

int main(int argc, char** argv) {
    // Must precede whatever opens a descriptor, or a closed standard stream's number could go to
    // another file.
    korvalen::holdStandardStreams();
    try {
        korvalen::CommandLine commandLine = korvalen::parseCommandLine(argc, argv);
        // Each case returns its own exit status, and what the commands throw lands in the handlers
        // below.
        switch (commandLine.command) {
            case korvalen::CommandLine::Command::kPrinted:
                std::fputs(commandLine.printed.c_str(), stdout);
                return 0;
            case korvalen::CommandLine::Command::kExport:
                return korvalen::runExport(commandLine.exportOptions);
            case korvalen::CommandLine::Command::kInfo:
                return korvalen::runInfo(commandLine.infoOptions);
            case korvalen::CommandLine::Command::kCapture:
                return runCaptureWith(commandLine.options, commandLine.captureOptions);
            case korvalen::CommandLine::Command::kMenuProgram:
                return runWith(commandLine.options);
        }
    } catch (const korvalen::BadOptions& error) {
        // This handler has to stand before the one for std::exception, which would also match
        // BadOptions and give status 1.
        std::fprintf(stderr, "korvalen: %s\n", error.what());
        return kBadOptions;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "korvalen: %s\n", error.what());
        return 1;
    }
    // Reached only if `command` holds none of the values listed in the switch.
    return 1;
}
