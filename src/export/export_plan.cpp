/*
 * Turns the names of the command line into jobs, each an input file with an output path, or
 * without one for standard output. exportOptionsProblem has to pass first: planExports splits the
 * names the same way but repeats none of the checks. A folder becomes one job per capture file in
 * it, and one that is empty or cannot be listed becomes a failure message while the other names
 * are still planned.
 */
#include "export/export_plan.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <system_error>

#include "export/export_format.h"

namespace korvalen {

namespace {

constexpr std::string_view kStandardOutput = "-";

[[nodiscard]] bool endsWith(std::string_view text, std::string_view end, bool ignoreCase) {
    // Without this test the subtraction below would point before the start of a shorter text.
    if (text.size() < end.size()) return false;
    return std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                      [ignoreCase](char a, char b) {
                          if (!ignoreCase) return a == b;
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

// Only the lower-case extension names an OUTPUT: drive C: names its captures
// in upper case, so "NIGHT.CSV" is another capture, never a file to write over.
[[nodiscard]] bool namesOutput(std::string_view name, ExportFormat format) {
    // Depends on the format asked for: with csv, "x.csv" names an output and "x.vcd" does not.
    return name == kStandardOutput || endsWith(name, formatExtension(format), false);
}

// An export writes its extensions in lower case, while the program names the
// captures it saves in upper case; so "NIGHT.CSV" may be a capture, "x.csv" is not.
[[nodiscard]] bool isExportedFile(std::string_view name) {
    // Looks at all formats, not just the one being written, so an "x.png" left by an earlier
    // export is not taken for a capture in a later VCD export.
    for (const auto& [formatText, format] : exportFormatsByName()) {
        if (endsWith(name, formatExtension(format), false)) return true;
    }
    return false;
}

struct SplitNames {
    std::vector<std::string> inputs;
    std::optional<std::string> output;
};

[[nodiscard]] SplitNames splitNames(const ExportOptions& options) {
    const std::vector<std::string>& files = options.files;
    // For vcd, "A B.vcd" gives input A and output B.vcd, while "A B" gives two inputs. A single
    // name is always an input, whatever its ending.
    if (files.size() == 2 && namesOutput(files[1], options.format)) return {{files[0]}, files[1]};
    return {files, std::nullopt};
}

}  // namespace

std::optional<std::string> exportOptionsProblem(const ExportOptions& options) {
    if (options.files.empty()) return "no INPUT given";
    if (options.sampleRateHz && (*options.sampleRateHz < 1 || *options.sampleRateHz > kMaxSampleRateHz)) {
        return "--rate must be from 1 to " + std::to_string(kMaxSampleRateHz) + " Hz";
    }
    if (auto problem = vcdVectorProblem(options.vcdVector, options.format == ExportFormat::kVcd))
        return problem;
    if (options.outputDir && !std::filesystem::is_directory(*options.outputDir)) {
        return "--output-dir: " + options.outputDir->string() + " is not a folder";
    }
    const SplitNames names = splitNames(options);
    if (!names.output) {
        // Three or more names are never split, so a last name that looks like an output would be
        // read as a capture if it were not refused here.
        if (names.inputs.size() > 2 && namesOutput(names.inputs.back(), options.format)) {
            return "OUTPUT " + names.inputs.back() +
                   " can only follow a single INPUT; several INPUTs are each exported beside themselves or "
                   "into --output-dir";
        }
        return std::nullopt;
    }
    // From here on an OUTPUT was given, which means exactly one input, so front() is valid.
    if (options.outputDir) return "give either OUTPUT or --output-dir, not both";
    if (std::filesystem::is_directory(names.inputs.front())) {
        return "OUTPUT can only follow a single INPUT file, not the folder " + names.inputs.front();
    }
    if (*names.output == kStandardOutput && !formatIsText(options.format)) {
        return "only the text formats (vcd, csv) can go to standard output";
    }
    return std::nullopt;
}

ExportPlan planExports(const ExportOptions& options) {
    const SplitNames names = splitNames(options);
    ExportPlan plan;
    // A named OUTPUT gets a single job, since the options check refuses a folder as its input.
    const auto add = [&](const std::filesystem::path& input) {
        if (!names.output) {
            plan.jobs.push_back({input, outputPathFor(input, options.format, options.outputDir)});
        } else if (*names.output == kStandardOutput) {
            plan.jobs.push_back({input, std::nullopt});
        } else {
            plan.jobs.push_back({input, std::filesystem::path(*names.output)});
        }
    };
    for (const std::string& name : names.inputs) {
        const std::filesystem::path input(name);
        std::error_code error;
        if (!std::filesystem::is_directory(input, error)) {
            // Whatever it is, reading it says what is wrong with it.
            add(input);
            continue;
        }
        try {
            // The listing is complete before the first job is added, so a folder that fails
            // halfway leaves only its message and no jobs.
            const std::vector<std::filesystem::path> files = captureFilesIn(input);
            if (files.empty()) plan.failures.push_back(name + ": no capture files in this folder");
            for (const std::filesystem::path& file : files) add(file);
        } catch (const std::filesystem::filesystem_error& listing) {
            plan.failures.push_back(name + ": cannot list the folder: " + listing.code().message());
        }
    }
    return plan;
}

std::filesystem::path outputPathFor(const std::filesystem::path& input, ExportFormat format,
                                    const std::optional<std::filesystem::path>& outputDir) {
    std::filesystem::path name = input.filename();
    // Appended, not replaced: "NIGHT.CAP" becomes "NIGHT.CAP.vcd", so captures that differ only in
    // their extension keep separate outputs.
    name += formatExtension(format);
    // A bare file name has an empty parent path, and the output then lands in the current folder.
    return outputDir ? *outputDir / name : input.parent_path() / name;
}

std::vector<std::filesystem::path> captureFilesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;  // an entry that cannot be looked at is no capture file
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // The leading dot also rules out the .timing.NAME files kept beside captures. Folders and
        // other entries that are not plain files are passed over.
        if (name.starts_with('.') || isExportedFile(name) || !entry.is_regular_file(error)) continue;
        files.push_back(entry.path());
    }
    // The iterator gives entries in no fixed order; sorting makes the jobs and their numbers the
    // same on each run.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace korvalen
