#pragma once
// The options of `korvalen capture` that are its own (the machine's are the
// menu program's: command_line.cpp adds them beside these).

#include <optional>
#include <string>

#include "app/vcd_vector_flags.h"
#include "export/capture_options.h"

namespace CLI {
class App;
}

namespace korvalen {

class CaptureCommandLine {
public:
    // Adds the subcommand to `app`, its values bound to `options`.
    CaptureCommandLine(CLI::App& app, CaptureOptions& options);

    [[nodiscard]] CLI::App& command() { return *command_; }
    // After parsing, when the subcommand was given: the options in their
    // final form, or BadOptions for options that cannot work. A run that
    // only lists the logic analyzers needs no destination.
    void settle(bool listingOnly);

private:
    CLI::App* command_;
    CaptureOptions& options_;
    std::string mode_ = "d";
    std::string format_;
    std::optional<VcdVectorFlags> vector_;  // added beside --format
};

}  // namespace korvalen
