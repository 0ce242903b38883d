#pragma once
// The capture file: 12,800 sample lines, a label line of eight fields and a
// line of three counts, CR LF after every line. Writer and reader agree byte
// for byte.
//
// A double quote inside a text would end that text when the file is read
// back and shift the rest of the label into the wrong fields, so the writer
// puts an apostrophe in its place: every saved file reads back with its
// fields where they belong.

#include <filesystem>
#include <string>
#include <string_view>

namespace korvalen {

struct BufferRecord;
class ByteSource;
class DosFileSystem;

inline constexpr std::string_view kDataDirectory = "C:\\TI\\DTA\\";

// The whole file as writeCaptureFile writes it.
[[nodiscard]] std::string captureFileText(const BufferRecord& record);

// Creates or replaces the file at a drive C path through a channel. The old
// file stays as it was until the new one is complete. The record's timing
// then goes beside it (timing_file.h); a record without timing leaves none.
void writeCaptureFile(DosFileSystem& files, int channel, std::string_view path, const BufferRecord& record);

// Fills a record from a capture file's fields: slots 0..12799, the label,
// the counts. Each value is stored as soon as its field has been read, so a
// failure (62 at an early end, 6, 13, 15 for a field beyond kMaxFieldBytes) leaves the fields before it
// stored and the rest as they were. Slot 12800 is never touched; fields after the 12,811th are ignored.
// The record's timing is dropped once the first sample is stored, and kept when none is.
void readCaptureRecord(ByteSource& source, BufferRecord& record);

// readCaptureRecord from a drive C path through a channel, and the timing
// saved beside the file when it still matches the file. When reading fails
// the channel stays open (error recovery closes it), and the record has no
// timing if any sample was stored.
void readCaptureFile(DosFileSystem& files, int channel, std::string_view path, BufferRecord& record);

// readCaptureRecord from a host file (a replay source, a file to convert),
// with its timing as readCaptureFile takes it:
// 53 when it does not exist, 75 for a folder, 62 when it is short.
void readCaptureFromHostFile(const std::filesystem::path& path, BufferRecord& record);

}  // namespace korvalen
