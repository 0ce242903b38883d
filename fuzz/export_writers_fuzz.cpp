// Each export writer on odd but loadable captures: any samples, any stop
// position, label texts of any bytes, made into a capture file and read back
// as L reads it. A writer must never crash, must refuse only a stop position
// that is no slot (ExportError), and must write what its format promises.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "datafiles/capture_file.h"
#include "export/csv_writer.h"
#include "export/export_error.h"
#include "export/ordered_capture.h"
#include "export/png_writer.h"
#include "export/sigrok_session_writer.h"
#include "export/vcd_writer.h"
#include "fuzz_input.h"
#include "platform/errors.h"
#include "platform/files/byte_source.h"
#include "shell/buffer_record.h"

namespace {

using namespace korvalen;
using fuzzing::FuzzInput;
using fuzzing::require;

// Input: a selector byte, a rate, the stop position as a float, four texts
// separated by NUL bytes, then samples as 16-bit values, repeated to fill the
// capture.
BufferRecord recordFrom(FuzzInput& input) {
    BufferRecord record;
    record.stopIndex = input.value<float>();
    for (std::string* text : {&record.captureDate, &record.captureTime, &record.callsign, &record.comments}) {
        *text = input.until('\0');
    }
    const std::string_view samples = input.rest();
    for (int slot = 0; slot < kCaptureLength; ++slot) {
        if (samples.size() < 2) break;
        const std::size_t at = (static_cast<std::size_t>(slot) * 2) % (samples.size() - samples.size() % 2);
        record.samples[slot] = static_cast<std::int16_t>(static_cast<std::uint8_t>(samples[at]) |
                                                         (static_cast<std::uint8_t>(samples[at + 1]) << 8));
    }
    return record;
}

std::size_t lineCount(const std::string& text) {
    std::size_t lines = 0;
    for (const char c : text) lines += c == '\n';
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const std::uint8_t selector = input.byte();
    const std::uint64_t rate = 1 + input.value<std::uint32_t>() % 1'000'000'000;
    const BufferRecord made = recordFrom(input);
    if (!std::isfinite(made.stopIndex)) return 0;

    // Loadable: exactly what L makes of the file the record would be saved as.
    const std::string file = captureFileText(made);
    MemoryByteSource source(file);
    BufferRecord record;
    try {
        readCaptureRecord(source, record);
    } catch (const SystemError&) {
        return 0;  // a stop position beyond single precision's text, say: L refuses it too
    }

    const SampleOrder order = (selector & 1) != 0 ? SampleOrder::kTime : SampleOrder::kSlots;
    try {
        const OrderedCapture capture(record, order);
        switch ((selector >> 1) % 5) {
            case 0:
            case 1: {
                const std::string vcd = vcdFile(
                    capture, rate, (selector >> 1) % 5 == 0 ? VcdVector::kIncluded : VcdVector::kLeftOut);
                require(vcd.starts_with("$date ") && vcd.back() == '\n');
                break;
            }
            case 2:
                require(lineCount(csvFile(capture)) == 1 + kCaptureLength);
                break;
            case 3:
                require(sigrokSessionFile(capture, rate).starts_with("PK"));
                break;
            case 4:
                require(pngFile(capture).starts_with("\x89PNG"));
                break;
        }
    } catch (const ExportError&) {
        require(order == SampleOrder::kTime);
    }
    return 0;
}
