#pragma once
// Which files an export call reads and where each one's output goes.
//
// Names are INPUT... [OUTPUT]. A second name is the OUTPUT of the first only
// when it ends in the format's extension or is "-" (standard output);
// otherwise every name is an INPUT. So a shell pattern that happens to match
// two capture files exports both, instead of writing over the second. A
// folder as INPUT stands for the capture files in it, in name order.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "export/export_options.h"

namespace korvalen {

struct ExportJob {
    std::filesystem::path input;
    std::optional<std::filesystem::path> output;  // empty: standard output
};

struct ExportPlan {
    std::vector<ExportJob> jobs;
    std::vector<std::string> failures;  // INPUTs that gave no files, each a message
};

// Why the options cannot be carried out, as one line; nullopt when they can.
[[nodiscard]] std::optional<std::string> exportOptionsProblem(const ExportOptions& options);

// Only for options without a problem.
[[nodiscard]] ExportPlan planExports(const ExportOptions& options);

// INPUT's name with the format's extension added (AUTO.A gives AUTO.A.vcd, so
// that AUTO.A..AUTO.Z keep apart), beside INPUT or in outputDir.
[[nodiscard]] std::filesystem::path outputPathFor(const std::filesystem::path& input, ExportFormat format,
                                                  const std::optional<std::filesystem::path>& outputDir);

// The capture files a folder holds: its regular files in name order, less
// hidden ones (temporaries among them) and the files an export writes.
[[nodiscard]] std::vector<std::filesystem::path> captureFilesIn(const std::filesystem::path& folder);

}  // namespace korvalen
