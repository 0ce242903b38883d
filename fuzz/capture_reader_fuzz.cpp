// The capture file reader on arbitrary bytes: it must never crash or read
// outside the data, fail only with the errors a capture file can give, and
// never touch slot 12800. Whatever it read must save into a file that reads
// back into the same record (double quotes saved as apostrophes, stopIndex
// within the rounding to 7 digits).

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "datafiles/capture_file.h"
#include "fuzz_input.h"
#include "platform/errors.h"
#include "platform/files/byte_source.h"
#include "shell/buffer_record.h"

namespace {

using korvalen::BufferRecord;
using korvalen::fuzzing::require;

std::string asSaved(std::string text) {
    std::replace(text.begin(), text.end(), '"', '\'');
    return text;
}

BufferRecord readBack(const BufferRecord& record) {
    const std::string file = korvalen::captureFileText(record);
    korvalen::MemoryByteSource source(file);
    BufferRecord read;
    korvalen::readCaptureRecord(source, read);
    return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvalen;
    MemoryByteSource source(std::string_view(reinterpret_cast<const char*>(data), size));
    BufferRecord record;
    record.samples[kCaptureLength] = 7;
    try {
        readCaptureRecord(source, record);
    } catch (const SystemError& error) {
        require(error.code == errc::kInputPastEnd || error.code == errc::kOverflow ||
                error.code == errc::kTypeMismatch || error.code == errc::kStringTooLong);
        return 0;
    }
    require(record.samples[kCaptureLength] == 7);
    record.samples[kCaptureLength] = 0;

    BufferRecord saved = record;
    for (std::string* text : {&saved.captureDate, &saved.captureTime, &saved.callsign, &saved.comments,
                              &saved.spareText[0], &saved.spareText[1], &saved.spareText[2]}) {
        *text = asSaved(*text);
    }
    BufferRecord read = readBack(record);
    require(std::fabs(read.stopIndex - record.stopIndex) <= 1e-6f * std::fabs(record.stopIndex));
    read.stopIndex = record.stopIndex;
    saved.stopIndex = record.stopIndex;
    require(read == saved);
    return 0;
}
