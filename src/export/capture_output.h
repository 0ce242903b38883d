#pragma once
// Where `korvalen capture` puts what it took: a file of the data directory,
// through drive C as S saves (the DOS name rules and S's error codes), or a
// host file; either the capture file with its timing beside it, or the bytes
// of an export format, which carry their timing inside and leave none beside.
//
// Each destination is tried before the capture starts, so that a long
// capture is never taken only to find that it cannot be kept.

#include <filesystem>
#include <string_view>

namespace korvalen {

struct BufferRecord;
class DosFileSystem;

// Opens the drive C path for output on `channel` and abandons it: raises the
// error a save there would raise at its open, and leaves the file as it was.
void tryDataFile(DosFileSystem& files, int channel, std::string_view path);
// Raises ExportError when the host path cannot be written: its folder is
// missing or not writable, or it names something that is not a plain file.
void tryHostFile(const std::filesystem::path& path);

// An export's bytes in place of the file at the drive C path; a timing file
// of an earlier capture of that name goes. Raises the errors of a save.
void writeDataFileBytes(DosFileSystem& files, int channel, std::string_view path, std::string_view bytes);

// The capture file at a host path with the record's timing beside it
// (.timing.NAME), each put in place all at once. Raises ExportError for the
// capture file; a timing that cannot be written is left out (and an older
// one removed), as on drive C.
void writeCaptureHostFile(const std::filesystem::path& path, const BufferRecord& record);
// An export's bytes at a host path; a timing file of an earlier capture of
// that name goes. Raises ExportError.
void writeHostFileBytes(const std::filesystem::path& path, std::string_view bytes);

}  // namespace korvalen
