/*
 * Works out a capture's smallest, largest and mean value in one pass over its slots, collects the
 * slots outside 0..255, and renders the result as a text block or a JSON object. Both renderers
 * take the figures ready made, so the caller must pass the summary of the same record. The label
 * goes from code page 437 to UTF-8 in both forms, but only the text form shortens a long list of
 * outside values.
 */
#include "export/capture_summary.h"

#include <algorithm>
#include <cstdio>

#include "datafiles/number_text.h"
#include "platform/json_text.h"
#include "platform/screen/code_page_437_text.h"
#include "platform/terminal_text.h"

namespace korvalen {

namespace {

constexpr std::size_t kOutOfRangeListed = 10;
constexpr int kHighestPortValue = 255;

[[nodiscard]] std::string fixed(double value) {
    // Room enough for a mean of 16-bit values, whose longest text is "-32768.00".
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// Any finite single-precision value as a JSON number (the file's own form may be ".5").
[[nodiscard]] std::string jsonNumber(float value) {
    char text[32];
    // Nine significant digits bring the same single-precision value back when read, and %g writes
    // a digit before the point: "0.5", as JSON requires.
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

[[nodiscard]] std::string line(std::string_view heading, const std::string& value) {
    std::string text = "  ";
    text += heading;
    // Pads the heading to 16 columns, so values line up: "date" gets twelve spaces, "outside
    // 0..255" two. Headings are to be at most 16 characters long.
    text.append(std::max<std::size_t>(1, 16 - heading.size()), ' ');
    return text + value + "\n";
}

[[nodiscard]] std::string outOfRangeText(const std::vector<OutOfRangeValue>& values) {
    std::string text = groupedNumber(values.size()) + ":";
    // With 13 values the text starts with "13:", lists the first ten and ends in ", and 3 more".
    const std::size_t listed = std::min(values.size(), kOutOfRangeListed);
    for (std::size_t i = 0; i < listed; ++i) {
        text += (i == 0 ? " slot " : ", slot ") + std::to_string(values[i].slot) + " holds " +
                std::to_string(values[i].value);
    }
    if (values.size() > listed) text += ", and " + groupedNumber(values.size() - listed) + " more";
    return text;
}

[[nodiscard]] std::string timingText(const BufferRecord& record) {
    if (!record.timing) return "none recorded (no timing file beside it, or the capture file changed since)";
    const CaptureTiming& timing = *record.timing;
    return timingSummary(timing) + ", started " + isoTimeText(timing.started) + ", " +
           durationText(timing.elapsedNs) + " in all";
}

}  // namespace

CaptureSummary summarizeCapture(const BufferRecord& record) {
    CaptureSummary summary;
    // Both limits start from a real sample: from the default 0, a capture holding only 40 to 90
    // would show a minimum of 0.
    summary.minimum = record.samples[0];
    summary.maximum = record.samples[0];
    // Wide enough for any capture: 12800 slots of -32768 add up to -419430400.
    long long total = 0;
    for (int slot = 0; slot < kCaptureLength; ++slot) {
        const std::int16_t value = record.samples[slot];
        summary.minimum = std::min(summary.minimum, value);
        summary.maximum = std::max(summary.maximum, value);
        total += value;
        if (value < 0 || value > kHighestPortValue) summary.outOfRange.push_back({slot, value});
    }
    // The cast comes before the division, which would otherwise drop the fraction.
    summary.mean = static_cast<double>(total) / kCaptureLength;
    return summary;
}

std::string summaryText(const std::string& name, const BufferRecord& record, const CaptureSummary& summary) {
    std::string text = terminalText(name) + "\n";
    text += line("date", utf8FromCodePage437(record.captureDate));
    text += line("time", utf8FromCodePage437(record.captureTime));
    text += line("call sign", utf8FromCodePage437(record.callsign));
    text += line("comments", utf8FromCodePage437(record.comments));
    text += line("stop index", numberText(record.stopIndex));
    // The slots a capture file holds, however many samples the capture took.
    text += line("slots", groupedNumber(kCaptureLength));
    text += line("minimum", std::to_string(summary.minimum));
    text += line("maximum", std::to_string(summary.maximum));
    text += line("mean", fixed(summary.mean));
    // The text leaves this line out when all values are in range; the JSON always has its array,
    // then empty.
    if (!summary.outOfRange.empty()) text += line("outside 0..255", outOfRangeText(summary.outOfRange));
    text += line("timing", timingText(record));
    return text;
}

std::string summaryJson(const std::string& name, const BufferRecord& record, const CaptureSummary& summary) {
    std::string outside = "[";
    for (const OutOfRangeValue& value : summary.outOfRange) {
        // A length of 1 is the bracket alone, so no comma precedes the first entry.
        if (outside.size() > 1) outside += ", ";
        outside +=
            "{\"slot\": " + std::to_string(value.slot) + ", \"value\": " + std::to_string(value.value) + "}";
    }
    outside += "]";
    return "{\"file\": " + jsonString(name) +
           ", \"date\": " + jsonString(utf8FromCodePage437(record.captureDate)) +
           ", \"time\": " + jsonString(utf8FromCodePage437(record.captureTime)) +
           ", \"callsign\": " + jsonString(utf8FromCodePage437(record.callsign)) +
           ", \"comments\": " + jsonString(utf8FromCodePage437(record.comments)) +
           ", \"stop_index\": " + jsonNumber(record.stopIndex) +
           ", \"slots\": " + std::to_string(kCaptureLength) +
           // The slots under the name scripts read first; the timing's "samples" are the samples.
           ", \"samples\": " + std::to_string(kCaptureLength) +
           ", \"min\": " + std::to_string(summary.minimum) + ", \"max\": " + std::to_string(summary.maximum) +
           ", \"mean\": " + fixed(summary.mean) + ", \"outside_range\": " + outside +
           ", \"timing\": " + timingJson(record.timing) + "}";
}

}  // namespace korvalen
