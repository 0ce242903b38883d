/*
 * Reads each named capture file, or each capture file of a named folder, and prints a summary as
 * text blocks or as one JSON array. A problem with one file or folder is reported on standard
 * error and noted in a flag, and the loop goes on to the next, so the flag decides the exit status
 * only at the end. Text goes out file by file, while JSON is gathered and printed once after the
 * last file.
 */
#include "export/info_command.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "datafiles/capture_file.h"
#include "export/capture_summary.h"
#include "export/export_plan.h"
#include "export/subcommand_report.h"
#include "platform/errors.h"
#include "platform/json_text.h"

namespace korvalen {

namespace {

// The capture files a FILE stands for: itself, or those in a folder.
[[nodiscard]] std::vector<std::filesystem::path> filesOf(const std::string& given, bool& failed) {
    const std::filesystem::path path(given);
    std::error_code error;
    // A path that does not exist is no directory either, so it is handed back as a file and the
    // reader below reports why it cannot be opened.
    if (!std::filesystem::is_directory(path, error)) return {path};
    try {
        std::vector<std::filesystem::path> files = captureFilesIn(path);
        if (files.empty()) {
            reportProblem(given + ": no capture files in this folder");
            failed = true;
        }
        return files;
    } catch (const std::filesystem::filesystem_error& listing) {
        reportProblem(given + ": cannot list the folder: " + listing.code().message());
        failed = true;
        return {};
    }
}

}  // namespace

int runInfo(const InfoOptions& options) {
    if (options.files.empty()) {
        reportProblem("info: no FILE given");
        return kCannotWork;
    }
    bool failed = false;
    std::string json;
    bool firstBlock = true;
    // One record on the heap serves all the files in turn.
    const auto record = std::make_unique<BufferRecord>();
    for (const std::string& given : options.files) {
        for (const std::filesystem::path& file : filesOf(given, failed)) {
            const std::string name = file.string();
            // The record is reset before each read, so nothing of the file before can show up in
            // this one's summary.
            try {
                *record = BufferRecord{};
                readCaptureFromHostFile(file, *record);
            } catch (const SystemError& error) {
                const std::string errorText = std::string(errorName(error.code));
                reportProblem(name + ": " + errorText + " (" + std::to_string(error.code) + ")");
                failed = true;
                if (options.json) {
                    // An empty string means this is the first element and needs no comma. Failed
                    // files get an element too, with the error in place of the summary.
                    json += (json.empty() ? "" : ",\n ") + std::string("{\"file\": ") + jsonString(name) +
                            ", \"error\": " + std::to_string(error.code) +
                            ", \"error_name\": " + jsonString(errorText) + "}";
                }
                continue;
            }
            const CaptureSummary summary = summarizeCapture(*record);
            if (options.json) {
                json += (json.empty() ? "" : ",\n ") + summaryJson(name, *record, summary);
            } else {
                // The blank line goes between printed blocks only; a file that failed does not
                // count as the first.
                std::fputs((firstBlock ? "" : "\n"), stdout);
                std::fputs(summaryText(name, *record, summary).c_str(), stdout);
                firstBlock = false;
            }
        }
    }
    // The brackets are added even around nothing, so an empty folder still gives a valid array,
    // [].
    if (options.json) std::fputs(("[" + json + "]\n").c_str(), stdout);
    return failed ? kSomethingFailed : kEverythingDone;
}

}  // namespace korvalen
