#pragma once
// The capture file: 12,800 sample lines, a label line of eight fields and a
// line of three counts, CR LF after every line. Writer and reader agree byte
// for byte.

#include <string_view>

namespace korvalen {

struct BufferRecord;
class DosFileSystem;

inline constexpr std::string_view kDataDirectory = "C:\\TI\\DTA\\";

void writeCaptureFile(DosFileSystem& files, int channel, std::string_view path, const BufferRecord& record);
void readCaptureFile(DosFileSystem& files, int channel, std::string_view path, BufferRecord& record);

}  // namespace korvalen
