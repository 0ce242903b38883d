#pragma once
// The figures `korvalen info` gives for one capture, worked out from its
// record, and the two forms it prints them in.

#include <cstdint>
#include <string>
#include <vector>

#include "shell/buffer_record.h"

namespace korvalen {

struct OutOfRangeValue {
    int slot = 0;
    std::int16_t value = 0;
};

struct CaptureSummary {
    std::int16_t minimum = 0;
    std::int16_t maximum = 0;
    double mean = 0;
    std::vector<OutOfRangeValue> outOfRange;  // values the port cannot give: below 0 or above 255
};

// Over slots 0..12799, the captured ones.
[[nodiscard]] CaptureSummary summarizeCapture(const BufferRecord& record);

// The block a person reads first, ending in a line break. The file's name
// is shown as terminalText shows it; the label is code page 437 text, which
// has no controls.
[[nodiscard]] std::string summaryText(const std::string& name, const BufferRecord& record,
                                      const CaptureSummary& summary);
// One JSON object, without a line break.
[[nodiscard]] std::string summaryJson(const std::string& name, const BufferRecord& record,
                                      const CaptureSummary& summary);

}  // namespace korvalen
