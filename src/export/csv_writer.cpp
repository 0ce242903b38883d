/*
 * Builds the whole table in memory, one row per export position, and returns it as a single string
 * with plain line feeds.
 */
#include "export/csv_writer.h"

#include "export/ordered_capture.h"
#include "export/port_lines.h"

namespace korvalen {

std::string csvFile(const OrderedCapture& capture) {
    std::string file = "slot,value";
    for (const std::string_view name : kPortLineNames) {
        file += ',';
        file += name;
    }
    file += '\n';
    for (int position = 0; position < kCaptureLength; ++position) {
        const std::int16_t sample = capture.sampleAt(position);
        file += std::to_string(capture.slotAt(position));
        file += ',';
        file += std::to_string(sample);
        // Worked out once per sample, then read line by line; the columns must keep the order of
        // kPortLineNames in the header.
        const std::uint8_t levels = lineLevels(sample);
        for (int line = 0; line < kPortLineCount; ++line) {
            file += ',';
            file += static_cast<char>('0' + lineLevel(levels, line));
        }
        file += '\n';
    }
    return file;
}

}  // namespace korvalen
