/*
 * Runs an export in three steps: the options are checked, the jobs planned, and each job read,
 * converted and written in turn. One Exporter serves all jobs and remembers the paths written, so
 * that a later job cannot replace an earlier one's output. A SystemError or ExportError ends only
 * its own job and turns the exit status into a failure; any other exception leaves runExport.
 */
#include "export/export_command.h"

#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "datafiles/capture_file.h"
#include "export/export_error.h"
#include "export/export_plan.h"
#include "export/exported_bytes.h"
#include "export/ordered_capture.h"
#include "export/output_file.h"
#include "export/subcommand_report.h"
#include "platform/errors.h"
#include "shell/buffer_record.h"

namespace korvalen {

namespace {

[[nodiscard]] bool hasTimeAxis(ExportFormat format) {
    return format == ExportFormat::kVcd || format == ExportFormat::kSigrokSession;
}

// --rate when given, else the rate the capture was recorded at, else the default.
[[nodiscard]] std::uint64_t timeAxisRateHz(const ExportOptions& options, const BufferRecord& record,
                                           const std::filesystem::path& input) {
    // A given rate wins even over a recorded one. exportOptionsProblem has already held it to
    // 1..kMaxSampleRateHz.
    if (options.sampleRateHz) return *options.sampleRateHz;
    if (const std::optional<std::uint64_t> recorded = recordedRateHz(record)) return *recorded;
    // CSV and PNG exports take the default without a notice.
    if (hasTimeAxis(options.format)) {
        reportProblem(input.string() + ": no timing recorded beside it; the time axis takes " +
                      std::to_string(kDefaultSampleRateHz) + " samples per second (--rate gives another)");
    }
    return kDefaultSampleRateHz;
}

[[nodiscard]] std::string exportedBytes(const OrderedCapture& capture, const ExportOptions& options,
                                        std::uint64_t rateHz) {
    return exportedBytes(capture, options.format, options.vcdVector.value_or(VcdVector::kLeftOut), rateHz);
}

// Outputs are told apart by their absolute, normalised path.
[[nodiscard]] std::filesystem::path outputKey(const std::filesystem::path& output) {
    // "a/../x.vcd" and "x.vcd" give the same key. The normalising works on the text alone, so
    // links are not followed.
    return std::filesystem::absolute(output).lexically_normal();
}

class Exporter {
public:
    explicit Exporter(const ExportOptions& options) : options_(options) {}

    // Reads the whole capture before anything is written, so a file the load
    // command refuses leaves nothing behind.
    void exportFile(const ExportJob& job) {
        const auto record = std::make_unique<BufferRecord>();
        readCaptureFromHostFile(job.input, *record);
        const OrderedCapture capture(*record, options_.order);
        const std::uint64_t rateHz = timeAxisRateHz(options_, *record, job.input);
        if (!job.output) {
            writeStandardOutput(exportedBytes(capture, options_, rateHz));
            return;
        }
        const std::filesystem::path& output = *job.output;
        std::error_code ignored;
        // Compares the files themselves, so another spelling of the path or a link to the capture
        // is caught too. For an output that does not exist yet the result is false, not an
        // exception, and the export goes on.
        if (std::filesystem::equivalent(job.input, output, ignored)) {
            throw ExportError(output.string() + " is the capture file itself; it is left as it is");
        }
        // Happens with --output-dir when two folders hold the same name: a/NIGHT and b/NIGHT both
        // lead to NIGHT.vcd, and the first one stays.
        if (written_.contains(outputKey(output))) {
            throw ExportError(output.string() + " was written for an earlier INPUT of this call; it is kept");
        }
        replaceFile(output, exportedBytes(capture, options_, rateHz));
        // Noted only after the write succeeded, so a failed job does not keep a later one from the
        // same path.
        written_.insert(outputKey(output));
    }

private:
    // A reference, so the options must outlive the exporter.
    const ExportOptions& options_;
    std::set<std::filesystem::path> written_;
};

}  // namespace

int runExport(const ExportOptions& options) {
    // Comes before any planning or writing, so that this status means nothing was done.
    if (const auto problem = exportOptionsProblem(options)) {
        reportProblem("export: " + *problem);
        return kCannotWork;
    }
    const ExportPlan plan = planExports(options);
    for (const std::string& failure : plan.failures) reportProblem(failure);
    // A folder that could not be planned makes the whole call fail, even when every job succeeds.
    bool failed = !plan.failures.empty();

    Exporter exporter(options);
    const std::size_t count = plan.jobs.size();
    for (std::size_t number = 1; const ExportJob& job : plan.jobs) {
        if (count > 1) {
            const std::string output = job.output ? job.output->string() : "standard output";
            reportProblem("file " + std::to_string(number) + " of " + std::to_string(count) + ": " +
                          job.input.string() + " -> " + output);
        }
        ++number;
        try {
            exporter.exportFile(job);
        } catch (const SystemError& error) {
            reportProblem(job.input.string() + ": " + std::string(errorName(error.code)) + " (" +
                          std::to_string(error.code) + ")");
            failed = true;
        } catch (const ExportError& error) {
            reportProblem(job.input.string() + ": " + error.what());
            failed = true;
        }
    }
    return failed ? kSomethingFailed : kEverythingDone;
}

}  // namespace korvalen
