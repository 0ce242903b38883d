#pragma once
// One capture in an export format, as `korvalen export` and `korvalen
// capture` write it.

#include <cstdint>
#include <optional>
#include <string>

#include "export/export_options.h"
#include "export/ordered_capture.h"

namespace korvalen {

struct BufferRecord;

// The file's bytes, its time axis (vcd, sr) at `rateHz` samples a second.
[[nodiscard]] std::string exportedBytes(const OrderedCapture& capture, ExportFormat format, VcdVector vector,
                                        std::uint64_t rateHz);

// The rate the capture was recorded at, in whole hertz as a time axis takes
// it (1 .. kMaxSampleRateHz); nullopt for a capture without timing.
[[nodiscard]] std::optional<std::uint64_t> recordedRateHz(const BufferRecord& record);

}  // namespace korvalen
