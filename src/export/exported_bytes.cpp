/*
 * Picks the writer for one capture's format and returns the finished file as a single string; only
 * the VCD and sigrok writers take the rate, since the CSV and PNG calls pass no time axis.
 */
#include "export/exported_bytes.h"

#include <algorithm>
#include <cmath>

#include "export/csv_writer.h"
#include "export/export_error.h"
#include "export/png_writer.h"
#include "export/sigrok_session_writer.h"
#include "export/vcd_writer.h"
#include "shell/buffer_record.h"

namespace korvalen {

std::string exportedBytes(const OrderedCapture& capture, ExportFormat format, VcdVector vector,
                          std::uint64_t rateHz) {
    switch (format) {
        case ExportFormat::kVcd:
            return vcdFile(capture, rateHz, vector);
        case ExportFormat::kSigrokSession:
            return sigrokSessionFile(capture, rateHz);
        case ExportFormat::kCsv:
            return csvFile(capture);
        case ExportFormat::kPng:
            return pngFile(capture);
    }
    throw ExportError("unknown format");
}

std::optional<std::uint64_t> recordedRateHz(const BufferRecord& record) {
    if (!record.timing) return std::nullopt;
    // Rounds to the nearest hertz, so 187341.6 gives 187342. A rate of 0.3 rounds to 0 and is
    // raised to 1, because the VCD time arithmetic divides by it.
    return std::clamp<std::uint64_t>(static_cast<std::uint64_t>(std::llround(record.timing->rateHz)), 1,
                                     kMaxSampleRateHz);
}

}  // namespace korvalen
