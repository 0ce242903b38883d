#pragma once
// The command line of korvalen, parsed into what to run, without running it,
// so that it can be tested and fuzzed as a pure function.

#include <stdexcept>
#include <string>

#include "app/options.h"
#include "export/capture_options.h"
#include "export/export_options.h"
#include "export/info_command.h"

namespace korvalen {

// A command line that cannot work: one line for stderr, exit status 2.
class BadOptions : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct CommandLine {
    enum class Command {
        kMenuProgram,  // the menu program in a window or headless
        kExport,       // korvalen export
        kInfo,         // korvalen info
        kCapture,      // korvalen capture: its machine in `options`, the rest in `captureOptions`
        kPrinted,      // --help or --version: `printed` holds the text for stdout
    };
    Command command = Command::kMenuProgram;
    Options options;
    ExportOptions exportOptions;
    InfoOptions infoOptions;
    CaptureOptions captureOptions;
    std::string printed;
};

// Throws BadOptions.
[[nodiscard]] CommandLine parseCommandLine(int argc, const char* const* argv);

}  // namespace korvalen
