#include "export/vcd_writer.h"

#include <array>
#include <optional>
#include <string_view>

#include "export/ordered_capture.h"
#include "export/port_lines.h"

namespace korvalen {

namespace {

constexpr int kFinestExponent = -15;
// Rounding a sample's time to the unit moves it by at most half a unit: at
// this many units a period, by less than 0.1 % of the period.
constexpr std::uint64_t kFewestUnitsPerPeriod = 500;
constexpr std::array<std::string_view, 6> kTimeUnits{"s", "ms", "us", "ns", "ps", "fs"};
constexpr std::array<std::string_view, 3> kTimeMultipliers{"1", "10", "100"};
constexpr int kSampleBits = 8;
// Identifier codes: letters, so that no reader can take one for the '#' of a
// time or the '$' of a keyword. The wires by line number, then the vector.
constexpr char kFirstIdentifier = 'A';
constexpr char kVectorIdentifier = 'V';
// The header and a capture whose lines change at every sample, with room to spare.
constexpr std::size_t kUsualFileBytes = 1024 + 40 * 12800;

[[nodiscard]] std::uint64_t unitsPerSecond(int exponent) {
    std::uint64_t units = 1;
    for (int e = 0; e > exponent; --e) units *= 10;
    return units;
}

[[nodiscard]] char wireIdentifier(int line) {
    return static_cast<char>(kFirstIdentifier + line);
}

// Label texts are bytes typed at the console. A VCD is ASCII, and "$end"
// anywhere in a section would close it early. Appended in place: a loaded
// label may be megabytes long.
void appendHeaderText(std::string& file, std::string_view text) {
    const std::size_t start = file.size();
    for (const char character : text) {
        const bool printable = character >= 0x20 && character <= 0x7E;
        file += printable ? character : '?';
    }
    for (std::size_t at = file.find("$end", start); at != std::string::npos; at = file.find("$end", at)) {
        file[at] = '?';
    }
}

void appendHeaderLine(std::string& file, std::string_view name, std::string_view text) {
    file += "  ";
    file += name;
    file += ": ";
    appendHeaderText(file, text);
    file += '\n';
}

void appendHeader(std::string& file, const OrderedCapture& capture, std::uint64_t sampleRateHz,
                  VcdVector vector) {
    const BufferRecord& record = capture.record();
    const std::string_view date = record.captureDate;
    const std::string_view time = record.captureTime;
    file.reserve(kUsualFileBytes + 2 * (date.size() + time.size()) + record.callsign.size() +
                 record.comments.size());
    file += "$date ";
    appendHeaderText(file, date);
    if (!date.empty() && !time.empty()) file += ' ';
    appendHeaderText(file, time);
    file += " $end\n";
    file += "$version KORVALEN export $end\n";
    file += "$comment\n";
    appendHeaderLine(file, "date", date);
    appendHeaderLine(file, "time", time);
    appendHeaderLine(file, "call sign", record.callsign);
    appendHeaderLine(file, "comments", record.comments);
    file += "  first sample: slot " + std::to_string(capture.firstSlot()) +
            (capture.order() == SampleOrder::kTime ? " (time order from the stop position)\n"
                                                   : " (slots as stored)\n");
    file += "$end\n";
    file += "$timescale " + vcdTimescale(vcdTimeExponent(sampleRateHz)) + " $end\n";
    file += "$scope module korvalen $end\n";
    for (int line = 0; line < kPortLineCount; ++line) {
        file += "$var wire 1 ";
        file += wireIdentifier(line);
        file += " ";
        file += kPortLineNames[static_cast<std::size_t>(line)];
        file += " $end\n";
    }
    if (vector == VcdVector::kIncluded) {
        file += "$var wire 8 ";
        file += kVectorIdentifier;
        file += " SAMPLE [7:0] $end\n";
    }
    file += "$upscope $end\n";
    file += "$enddefinitions $end\n";
}

// The wires and the vector that differ from `previous`; all of them when there is none.
void appendChanges(std::string& file, std::uint8_t levels, std::optional<std::uint8_t> previous,
                   VcdVector vector) {
    for (int line = 0; line < kPortLineCount; ++line) {
        if (previous && lineLevel(*previous, line) == lineLevel(levels, line)) continue;
        file += static_cast<char>('0' + lineLevel(levels, line));
        file += wireIdentifier(line);
        file += '\n';
    }
    if (vector == VcdVector::kLeftOut) return;
    file += 'b';
    for (int bit = kSampleBits - 1; bit >= 0; --bit) file += static_cast<char>('0' + lineLevel(levels, bit));
    file += ' ';
    file += kVectorIdentifier;
    file += '\n';
}

}  // namespace

int vcdTimeExponent(std::uint64_t sampleRateHz) {
    for (int exponent = 0; exponent > kFinestExponent; --exponent) {
        const std::uint64_t units = unitsPerSecond(exponent);
        if (units % sampleRateHz == 0 || units / kFewestUnitsPerPeriod >= sampleRateHz) return exponent;
    }
    return kFinestExponent;
}

std::string vcdTimescale(int exponent) {
    const int unit = (2 - exponent) / 3;  // s, ms, ... fs: the unit at or below 10^exponent
    const int multiplier = exponent + 3 * unit;
    return std::string(kTimeMultipliers[static_cast<std::size_t>(multiplier)]) + " " +
           std::string(kTimeUnits[static_cast<std::size_t>(unit)]);
}

std::uint64_t vcdSampleTime(int position, std::uint64_t sampleRateHz, int exponent) {
    // Split so that no product leaves 64 bits: position is at most 12800 and
    // the remainder below the rate.
    const std::uint64_t units = unitsPerSecond(exponent);
    const std::uint64_t whole = units / sampleRateHz;
    const std::uint64_t remainder = units % sampleRateHz;
    const auto count = static_cast<std::uint64_t>(position);
    return count * whole + (count * remainder + sampleRateHz / 2) / sampleRateHz;
}

std::string vcdFile(const OrderedCapture& capture, std::uint64_t sampleRateHz, VcdVector vector) {
    std::string file;
    appendHeader(file, capture, sampleRateHz, vector);
    const int exponent = vcdTimeExponent(sampleRateHz);
    file += "#0\n$dumpvars\n";
    std::uint8_t previous = lineLevels(capture.sampleAt(0));
    appendChanges(file, previous, std::nullopt, vector);
    file += "$end\n";
    for (int position = 1; position < kCaptureLength; ++position) {
        const std::uint8_t levels = lineLevels(capture.sampleAt(position));
        if (levels == previous) continue;
        file += '#' + std::to_string(vcdSampleTime(position, sampleRateHz, exponent)) + '\n';
        appendChanges(file, levels, previous, vector);
        previous = levels;
    }
    // The last sample lasts one period too: readers take the dump to end here.
    file += '#' + std::to_string(vcdSampleTime(kCaptureLength, sampleRateHz, exponent)) + '\n';
    return file;
}

}  // namespace korvalen
