/*
 * Tries destinations before a capture and writes the result afterwards, on the data drive through
 * DosFileSystem channels or on the host by replacing a file. A timing file may lie beside a
 * capture, so each host or data writer also replaces it or tries to remove it once the new
 * contents are written.
 */
#include "export/capture_output.h"

#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "datafiles/capture_file.h"
#include "datafiles/timing_file.h"
#include "export/export_error.h"
#include "export/output_file.h"
#include "platform/files/companion_file.h"
#include "platform/files/dos_file_system.h"
#include "platform/files/file_identity.h"
#include "shell/buffer_record.h"

namespace korvalen {

namespace {

// A bare file name has no parent, so "x.cap" gives ".", which can be tested and joined like any
// other folder.
[[nodiscard]] std::filesystem::path folderOf(const std::filesystem::path& path) {
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

[[nodiscard]] std::filesystem::path timingBeside(const std::filesystem::path& path) {
    return folderOf(path) / companionName(kTimingKind, path.filename().string());
}

// An older capture's timing would not match the new file anyway; it goes so as not to mislead.
void removeTimingBeside(const std::filesystem::path& path) {
    // The error is dropped, so a missing timing file or a failed removal does not turn a finished
    // write into a failure.
    std::error_code ignored;
    std::filesystem::remove(timingBeside(path), ignored);
}

// Best effort, as on drive C: the capture is written whether its timing is or not.
[[nodiscard]] bool writtenBeside(const std::filesystem::path& path, std::string_view timingText) {
    try {
        replaceFile(timingBeside(path), timingText);
        return true;
    } catch (const ExportError&) {
        return false;
    }
}

}  // namespace

void tryDataFile(DosFileSystem& files, int channel, std::string_view path) {
    files.openOutput(channel, path);
    files.abandon(channel);
}

// The folder is checked before the path, since the file itself need not exist yet.
void tryHostFile(const std::filesystem::path& path) {
    const std::filesystem::path folder = folderOf(path);
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        throw ExportError(path.string() + ": the folder " + folder.string() + " does not exist");
    }
    if (::access(folder.c_str(), W_OK) != 0) {
        throw ExportError(path.string() + ": cannot write in " + folder.string() + ": " +
                          std::generic_category().message(errno));
    }
    checkReplaceable(path);
}

void writeDataFileBytes(DosFileSystem& files, int channel, std::string_view path, std::string_view bytes) {
    files.openOutput(channel, path);
    files.writeBytes(channel, bytes);
    files.closeChannel(channel);
    // Comes last, so an exception from opening, writing or closing leaves the companion in place.
    files.removeCompanion(path, kTimingKind);
}

void writeCaptureHostFile(const std::filesystem::path& path, const BufferRecord& record) {
    // Kept in one string because the timing's identity is computed from exactly the bytes that are
    // saved.
    const std::string bytes = captureFileText(record);
    replaceFile(path, bytes);
    // Only once the capture is in place, as on drive C.
    if (!record.timing || !writtenBeside(path, timingFileText(*record.timing, identityOf(bytes)))) {
        removeTimingBeside(path);
    }
}

void writeHostFileBytes(const std::filesystem::path& path, std::string_view bytes) {
    replaceFile(path, bytes);
    removeTimingBeside(path);
}

}  // namespace korvalen
