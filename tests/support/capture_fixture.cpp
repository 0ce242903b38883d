/*
 * Builds the bytes of a capture file in memory, samples first, then the label line, then the
 * counts, and writes them to disk unchanged.
 */
#include "support/capture_fixture.h"

#include <fstream>
#include <stdexcept>

namespace korvalen::testing {

namespace {

std::string quoted(const std::string& text) {
    return '"' + text + '"';
}

}  // namespace

std::string labelLine(const CaptureLabel& label) {
    // stopIndex goes in without quotes and as given, so a test can put a malformed field there.
    std::string line = quoted(label.date) + ',' + quoted(label.time) + ',' + quoted(label.callsign) + ',' +
                       quoted(label.comments) + ',' + label.stopIndex;
    for (const std::string& text : label.spareTexts) line += ',' + quoted(text);
    return line;
}

std::string captureFileText(const std::vector<int>& samples, const CaptureLabel& label) {
    // Samples past 12,800 are ignored, so a vector of 12,801 slots is accepted too.
    if (samples.size() < 12800) throw std::invalid_argument("a capture file holds 12800 samples");
    std::string text;
    text.reserve(12800 * 5 + 200);
    for (std::size_t slot = 0; slot < 12800; ++slot) text += std::to_string(samples[slot]) + "\r\n";
    text += labelLine(label) + "\r\n";
    text += std::to_string(label.spareCounts[0]) + ',' + std::to_string(label.spareCounts[1]) + ',' +
            std::to_string(label.spareCounts[2]) + "\r\n";
    return text;
}

void writeCaptureFixture(const std::filesystem::path& path, const std::vector<int>& samples,
                         const CaptureLabel& label) {
    std::ofstream out(path, std::ios::binary);
    out << captureFileText(samples, label);
    // Flushing here reports a failed open or write, which the stream's destructor would swallow.
    if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace korvalen::testing
