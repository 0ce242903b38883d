/*
 * Declares the options of the capture subcommand and turns what was typed into a finished
 * CaptureOptions. The constructor binds numbers and texts straight to the caller's options, while
 * the mode and format stay as text in this object until settle looks them up. settle must
 * therefore run after parsing, and it also rejects combinations that the checks on single options
 * cannot see.
 */
#include "app/capture_command_line.h"

#include <CLI/CLI.hpp>
#include <cstdint>
#include <limits>
#include <map>

#include "acquisition/auto_capture.h"
#include "app/command_line.h"
#include "export/export_format.h"

namespace korvalen {

namespace {

constexpr const char* kCaptureFormat = "capture";

// One table serves both the check on --mode and the lookup in settle, so a name that passes the
// check is found there.
[[nodiscard]] const std::map<std::string, CaptureMode>& modesByName() {
    static const std::map<std::string, CaptureMode> modes = {
        {"d", CaptureMode::kNoDisplay}, {"z", CaptureMode::kDelay}, {"a", CaptureMode::kAutomatic}};
    return modes;
}

// The capture file's own format is not an export format, so its name is put in front of the
// exporter's names.
[[nodiscard]] std::vector<std::string> formatNames() {
    std::vector<std::string> names{kCaptureFormat};
    for (const auto& [name, format] : exportFormatsByName()) names.push_back(name);
    return names;
}

}  // namespace

// The parser keeps references to mode_ and format_, so this object must stay in place until
// parsing is over, and so must options.
CaptureCommandLine::CaptureCommandLine(CLI::App& app, CaptureOptions& options)
    : command_(
          app.add_subcommand("capture",
                             "capture without the menu, for scripts and timers: as D or Z, saved under a "
                             "name or as a host file, or as A, saving AUTO.A.. in the data directory")),
      options_(options) {
    CLI::App& command = *command_;
    command
        .add_option("--mode", mode_,
                    "d: as D (default); z: as Z, with its delay; a: as A, the automatic capture")
        ->check(CLI::IsMember(modesByName()));
    // Zero is refused here because an unattended capture needs at least one sample. Counts above
    // 12800 are accepted: 20000 goes round the ring once and leaves the last 12800 samples in the
    // buffer.
    command
        .add_option("--samples", options.samples,
                    "d, z: samples to take round the buffer before the capture stops as a key would stop it "
                    "(default 12800)")
        ->type_name("N")
        ->check(CLI::Range(std::uint64_t{1}, std::uint64_t{std::numeric_limits<std::int64_t>::max()}));
    // The whole signed 16-bit range is accepted; 0 and negative numbers make one step, just as 1
    // does.
    command.add_option("--delay", options.delay, "z: the delay number, as Z's prompt takes it (default 1)")
        ->type_name("N")
        ->check(CLI::Range(std::int16_t{-32768}, std::int16_t{32767}));
    command
        .add_option("--check", options.checkNumber,
                    "a: the check number, as P sets it (default 800; 0 stands for 800)")
        ->type_name("N");
    command
        .add_option("--files", options.files,
                    "a: end after this many files are saved (default 26: AUTO.A to AUTO.Z)")
        ->type_name("N")
        ->check(CLI::Range(1, kAutoFileCount));
    command.add_option("--callsign", options.callsign, "d, z: the call sign of the label")->type_name("TEXT");
    command.add_option("--comments", options.comments, "d, z: the frequency and comments of the label")
        ->type_name("TEXT");
    auto* output = command
                       .add_option("--output", options.outputName,
                                   "d, z: save as NAME in the data directory C:\\TI\\DTA\\, as S does")
                       ->type_name("NAME");
    // Excludes --output, so a run names one destination at most.
    command
        .add_option("--output-file", options.outputFile,
                    "d, z: save as the host file PATH instead (- for standard output)")
        ->type_name("PATH")
        ->excludes(output);
    command
        .add_option("--format", format_,
                    "capture (the capture file, with its timing beside it; default) | sr | vcd | csv | png, "
                    "written as `korvalen export` writes them at the recorded rate")
        ->check(CLI::IsMember(formatNames()));
    // Built here and not in the initializer list, because the flags need the subcommand and are to
    // follow --format.
    vector_.emplace(command);
    command.add_flag(
        "--quiet", options.quiet,
        "no progress and no summary on stderr, only failures and the port --port auto or sigrok chose");
}

void CaptureCommandLine::settle(bool listingOnly) {
    options_.mode = modesByName().at(mode_);
    options_.vcdVector = vector_->given();
    // Without --format, or with the name capture, options_.format is left as it was; csv, for
    // instance, is looked up in the export table.
    if (!format_.empty() && format_ != kCaptureFormat) options_.format = exportFormatsByName().at(format_);
    // The mode and format are settled even for a listing, but the check of the options as a whole
    // is skipped.
    if (listingOnly) return;
    if (const std::optional<std::string> problem = captureOptionsProblem(options_)) {
        throw BadOptions("capture: " + *problem);
    }
}

}  // namespace korvalen
