/*
 * Builds the three zip members of a sigrok session in memory: the version, a metadata text
 * describing the lines and the rate, and the samples as one byte each. The metadata and the sample
 * bytes describe each other, so the probe count, unit size and member name have to change
 * together.
 */
#include "export/sigrok_session_writer.h"

#include <array>
#include <string_view>

#include "export/export_error.h"
#include "export/ordered_capture.h"
#include "export/port_lines.h"
#include "export/zip_archive.h"

namespace korvalen {

namespace {

// Readers check the version before anything else; 2 is the current layout.
constexpr std::string_view kSessionVersion = "2";

[[nodiscard]] std::string metadata(std::uint64_t sampleRateHz) {
    std::string text = "[device 1]\ncapturefile=logic-1\ntotal probes=" + std::to_string(kPortLineCount) +
                       "\nsamplerate=" + sigrokRateText(sampleRateHz) + "\n";
    for (int line = 0; line < kPortLineCount; ++line) {
        text += "probe" + std::to_string(line + 1) + "=" +
                std::string(kPortLineNames[static_cast<std::size_t>(line)]) + "\n";
    }
    text += "unitsize=1\n";
    return text;
}

[[nodiscard]] std::string logicBytes(const OrderedCapture& capture) {
    std::string bytes(kCaptureLength, '\0');
    for (int position = 0; position < kCaptureLength; ++position) {
        // Values outside a byte are clamped, not cut off: 300 becomes 255 and -5 becomes 0.
        bytes[static_cast<std::size_t>(position)] = static_cast<char>(lineLevels(capture.sampleAt(position)));
    }
    return bytes;
}

}  // namespace

std::string sigrokRateText(std::uint64_t sampleRateHz) {
    constexpr std::array<std::string_view, 4> kUnits{"Hz", "kHz", "MHz", "GHz"};
    std::size_t unit = 0;
    // 100000 divides once to 100 and stops at "100 kHz"; 187342 is not a multiple of 1000 and
    // stays in Hz. The bound on unit also ends the loop for 0, which divides evenly for ever.
    while (unit + 1 < kUnits.size() && sampleRateHz % 1000 == 0) {
        sampleRateHz /= 1000;
        ++unit;
    }
    return std::to_string(sampleRateHz) + " " + std::string(kUnits[unit]);
}

std::string sigrokSessionFile(const OrderedCapture& capture, std::uint64_t sampleRateHz) {
    const std::string metadataText = metadata(sampleRateHz);
    const std::string logic = logicBytes(capture);

    ZipArchive archive;
    archive.add("version", kSessionVersion, ZipArchive::Method::kStore);
    archive.add("metadata", metadataText, ZipArchive::Method::kDeflate);
    // The name is the metadata's capturefile, logic-1, followed by the chunk number; all samples
    // go in chunk 1.
    archive.add("logic-1-1", logic, ZipArchive::Method::kDeflate);
    return archive.finish();
}

}  // namespace korvalen
