#include "datafiles/capture_file.h"

#include <algorithm>

#include "datafiles/field_scanner.h"
#include "datafiles/number_text.h"
#include "datafiles/timing_file.h"
#include "platform/files/byte_source.h"
#include "platform/files/dos_file_system.h"
#include "platform/files/host_file.h"
#include "shell/buffer_record.h"

namespace korvalen {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
// "0\r\n" per sample and a label of a few dozen bytes: one allocation for the usual file.
constexpr std::size_t kUsualFileBytes = 3 * kCaptureLength + 256;

void appendText(std::string& file, std::string_view text) {
    file += '"';
    const std::size_t start = file.size();
    file += text;
    std::replace(file.begin() + static_cast<long>(start), file.end(), '"', '\'');
    file += '"';
}

// The channel's bytes as the field scanner reads them.
class ChannelSource final : public ByteSource {
public:
    ChannelSource(DosFileSystem& files, int channel) : files_(files), channel_(channel) {}
    [[nodiscard]] int readByte() override { return files_.readByte(channel_); }
    void unreadByte() override { files_.unreadByte(channel_); }

private:
    DosFileSystem& files_;
    int channel_;
};

}  // namespace

std::string captureFileText(const BufferRecord& record) {
    std::string file;
    file.reserve(kUsualFileBytes);
    for (int slot = 0; slot < kCaptureLength; ++slot) {
        file += numberText(record.samples[slot]);
        file += kLineEnd;
    }
    appendText(file, record.captureDate);
    file += ',';
    appendText(file, record.captureTime);
    file += ',';
    appendText(file, record.callsign);
    file += ',';
    appendText(file, record.comments);
    file += ',';
    file += numberText(record.stopIndex);
    for (const std::string& spare : record.spareText) {
        file += ',';
        appendText(file, spare);
    }
    file += kLineEnd;
    for (std::size_t i = 0; i < record.spareCount.size(); ++i) {
        if (i > 0) file += ',';
        file += numberText(record.spareCount[i]);
    }
    file += kLineEnd;
    return file;
}

void writeCaptureFile(DosFileSystem& files, int channel, std::string_view path, const BufferRecord& record) {
    const std::string file = captureFileText(record);
    files.openOutput(channel, path);
    files.writeBytes(channel, file);
    files.closeChannel(channel);
    // Only once the capture is in place: a timing file never names a capture that is not there.
    writeTimingBeside(files, path, file, record.timing);
}

void readCaptureRecord(ByteSource& source, BufferRecord& record) {
    // The buffer's timing goes with its first sample replaced, and only then:
    // a file that fails at its first field (empty, or no capture file at all)
    // leaves the buffer as it was, timing included.
    const std::int16_t first = readInt16Field(source);
    record.timing.reset();
    record.samples[0] = first;
    for (int slot = 1; slot < kCaptureLength; ++slot) record.samples[slot] = readInt16Field(source);
    record.captureDate = readTextField(source);
    record.captureTime = readTextField(source);
    record.callsign = readTextField(source);
    record.comments = readTextField(source);
    record.stopIndex = readSingleField(source);
    for (std::string& spare : record.spareText) spare = readTextField(source);
    for (std::int16_t& count : record.spareCount) count = readInt16Field(source);
}

void readCaptureFile(DosFileSystem& files, int channel, std::string_view path, BufferRecord& record) {
    files.openInput(channel, path);
    ChannelSource source(files, channel);
    readCaptureRecord(source, record);
    files.closeChannel(channel);
    record.timing = readTimingBeside(files, path);
}

void readCaptureFromHostFile(const std::filesystem::path& path, BufferRecord& record) {
    const std::unique_ptr<ByteSource> source = openHostFile(path);
    readCaptureRecord(*source, record);
    record.timing = readTimingBesideHostFile(path);
}

}  // namespace korvalen
