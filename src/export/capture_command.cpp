/*
 * Runs a capture from given options and turns its outcome into a report and an exit status. After
 * start-up, control goes either to ManualRun, which tests the destination, captures into buffer 1
 * and writes it out, or to runAutomatic, which lets autoCapture save its own files. Both work on
 * the same program state and platform and feed one progress report. Failures of the steps become
 * CaptureFailure, which runCaptureCommand reports in a single place.
 */
#include "export/capture_command.h"

#include <stdexcept>
#include <string>

#include "acquisition/auto_capture.h"
#include "acquisition/unattended_capture.h"
#include "datafiles/capture_file.h"
#include "export/capture_output.h"
#include "export/capture_progress_report.h"
#include "export/export_error.h"
#include "export/exported_bytes.h"
#include "export/ordered_capture.h"
#include "export/output_file.h"
#include "export/subcommand_report.h"
#include "platform/errors.h"
#include "platform/platform.h"
#include "platform/timing/capture_timing.h"
#include "shell/program_state.h"
#include "shell/start_up.h"

namespace korvalen {

namespace {

// The save of S and of A, and so of every capture here.
constexpr int kSaveChannel = 1;
constexpr std::string_view kStandardOutput = "-";

// A failure of the command, said in one line after "korvalen: capture: ".
class CaptureFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// As the error screen's title names it.
[[nodiscard]] std::string errorText(const SystemError& error) {
    return "error " + std::to_string(error.code) + ": " + std::string(errorName(error.code));
}

// Runs a step and gives its failure the command's own form. A SystemError gets the prefix, then
// its number and name; an ExportError keeps its own text without the prefix, so that text must
// name the path itself. Other exceptions pass through unchanged.
template <class Step>
void failingAs(const std::string& what, Step&& step) {
    try {
        step();
    } catch (const SystemError& error) {
        throw CaptureFailure(what + errorText(error));
    } catch (const ExportError& error) {
        throw CaptureFailure(error.what());
    }
}

// Only a count of exactly 1 takes the singular, so zero gives "0 samples".
[[nodiscard]] std::string plural(std::uint64_t count, std::string_view one, std::string_view many) {
    return groupedNumber(count) + " " + std::string(count == 1 ? one : many);
}

// One manual capture from check to summary. It borrows everything by reference, so the options and
// the report must outlive it; runCaptureCommand uses it as a temporary within one statement.
class ManualRun {
public:
    ManualRun(ProgramState& state, Platform& platform, const CaptureOptions& options,
              CaptureProgressReport& report)
        : state_(state), platform_(platform), options_(options), report_(report) {
        if (options.outputName) dataPath_ = std::string(kDataDirectory) + *options.outputName;
    }

    void run() {
        // The destination is tried before sampling, so that an unusable one is reported before any
        // time is spent on a capture. Standard output is not tried.
        if (options_.outputName) {
            failingAs(dataPath_ + ": ", [&] { tryDataFile(platform_.files, kSaveChannel, dataPath_); });
        } else if (*options_.outputFile != kStandardOutput) {
            failingAs({}, [&] { tryHostFile(*options_.outputFile); });
        }
        // The counter belongs to the platform and need not start at zero, so the difference is
        // used: 100 before and 12,900 after means 12,800 taken.
        const std::uint64_t before = platform_.samples.taken;
        CaptureStop stop = CaptureStop::kSampleCount;
        failingAs("the capture failed: ",
                  [&] { stop = captureUnattended(state_, platform_, request(), report_); });
        failingAs("saving " + destination() + ": ", [&] { write(); });
        const std::uint64_t taken = platform_.samples.taken - before;
        std::string summary = stop == CaptureStop::kEndRequested ? "stopped by a signal after " : "took ";
        summary += plural(taken, "sample", "samples");
        if (state_.buffer1.timing) summary += "; the buffer holds " + timingSummary(*state_.buffer1.timing);
        report_.finish(summary + "; " +
                       (isStandardOutput() ? "written to standard output" : "saved as " + destination()));
    }

private:
    [[nodiscard]] UnattendedCapture request() const {
        UnattendedCapture request;
        // Every mode but kDelay maps to kNoDisplay; kAutomatic does not arrive here, since
        // runCaptureCommand sends it to runAutomatic.
        request.mode =
            options_.mode == CaptureMode::kDelay ? UnattendedMode::kDelay : UnattendedMode::kNoDisplay;
        request.samples = options_.samples.value_or(kDefaultCaptureSamples);
        request.delayCount = options_.delay.value_or(kDefaultDelayCount);
        // The options were checked: both convert.
        request.callsign = labelTextFrom(options_.callsign.value_or("")).value_or("");
        request.comments = labelTextFrom(options_.comments.value_or("")).value_or("");
        return request;
    }

    [[nodiscard]] bool isStandardOutput() const {
        return options_.outputFile && *options_.outputFile == kStandardOutput;
    }
    // Without an output name, outputFile must hold a value, which captureOptionsProblem insists
    // on.
    [[nodiscard]] std::string destination() const {
        return options_.outputName ? dataPath_ : options_.outputFile->string();
    }

    // Needs a format, since it is dereferenced here; write() tests for one before each call.
    [[nodiscard]] std::string exported() const {
        const BufferRecord& record = state_.buffer1;
        const std::uint64_t rateHz = recordedRateHz(record).value_or(kDefaultSampleRateHz);
        return exportedBytes(OrderedCapture(record, SampleOrder::kSlots), *options_.format,
                             options_.vcdVector.value_or(VcdVector::kLeftOut), rateHz);
    }

    // Chooses by destination first and by format second. With no format the capture file is made
    // from the record itself; with one, the exported bytes are passed on.
    void write() const {
        const BufferRecord& record = state_.buffer1;
        if (options_.outputName) {
            if (options_.format) {
                writeDataFileBytes(platform_.files, kSaveChannel, dataPath_, exported());
            } else {
                writeCaptureFile(platform_.files, kSaveChannel, dataPath_, record);
            }
        } else if (isStandardOutput()) {
            writeStandardOutput(options_.format ? exported() : captureFileText(record));
        } else if (options_.format) {
            writeHostFileBytes(*options_.outputFile, exported());
        } else {
            writeCaptureHostFile(*options_.outputFile, record);
        }
    }

    ProgramState& state_;
    Platform& platform_;
    const CaptureOptions& options_;
    CaptureProgressReport& report_;
    std::string dataPath_;
};

// "AUTO.A to AUTO.C", "AUTO.A", or "none".
[[nodiscard]] std::string savedFiles(const std::vector<std::string>& saved) {
    // Guards front() and back() below, which need at least one element. Three names give "3 files
    // saved (AUTO.A to AUTO.C)".
    if (saved.empty()) return "no file saved";
    const std::string count = plural(saved.size(), "file", "files") + " saved (";
    if (saved.size() == 1) return count + saved.front() + ")";
    return count + saved.front() + " to " + saved.back() + ")";
}

void runAutomatic(ProgramState& state, Platform& platform, const CaptureOptions& options,
                  CaptureProgressReport& report) {
    // The first file it would save, so that a data directory that takes no file
    // is known before the first capture qualifies, perhaps hours later.
    const std::string firstFile = std::string(kDataDirectory) + "AUTO.A";
    failingAs(firstFile + ": ", [&] { tryDataFile(platform.files, kSaveChannel, firstFile); });
    state.checkNumber = checkNumberFrom(options.checkNumber.value_or(0));
    bool ended = false;
    // A program end is a normal finish here and goes on to the summary, while a SystemError
    // becomes a failure that still names the files saved before it. The names outlive the
    // exception because the report that holds them belongs to the caller.
    try {
        autoCapture(state, platform, AutoCaptureRun{options.files.value_or(kAutoFileCount), report});
    } catch (const ProgramEnd&) {
        ended = true;
    } catch (const SystemError& error) {
        throw CaptureFailure(errorText(error) + "; " + savedFiles(report.saved()) + " before it");
    }
    const std::string checked = plural(report.cyclesChecked(), "capture", "captures") + " checked";
    report.finish(std::string(ended ? "stopped by a signal: " : "") + savedFiles(report.saved()) + ", " +
                  checked + ", " + report.elapsedText());
}

}  // namespace

int runCaptureCommand(ProgramState& state, Platform& platform, const CaptureOptions& options) {
    CaptureProgressReport report(options.mode == CaptureMode::kAutomatic, options.quiet);
    try {
        failingAs("starting: ", [&] { startUp(state, platform); });
        if (options.mode == CaptureMode::kAutomatic) {
            runAutomatic(state, platform, options, report);
        } else {
            ManualRun(state, platform, options, report).run();
        }
    } catch (const CaptureFailure& failure) {
        // Progress is stopped first, so that it does not run on into the error message.
        report.stop();
        reportProblem(std::string("capture: ") + failure.what());
        return kSomethingFailed;
    }
    return kEverythingDone;
}

}  // namespace korvalen
