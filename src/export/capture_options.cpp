/*
 * Checks the options of a capture and converts label texts to the program's character set.
 * captureOptionsProblem stops at the first objection: options of another mode, then the vector
 * choice, then destination and labels for the manual modes. Labels are checked through
 * labelTextFrom, the same conversion the capture uses later, so a label that passes here also
 * converts there.
 */
#include "export/capture_options.h"

#include <cmath>

#include "export/export_format.h"
#include "platform/frontend/typed_text.h"

namespace korvalen {

namespace {

// The options that only some modes take, as their names; empty when all is well.
[[nodiscard]] std::string optionForAnotherMode(const CaptureOptions& options) {
    const bool automatic = options.mode == CaptureMode::kAutomatic;
    if (automatic) {
        if (options.samples) return "--samples is for --mode d and z";
        if (options.delay) return "--delay is for --mode z";
        if (options.callsign)
            return "--callsign is for --mode d and z; the automatic capture leaves it empty";
        if (options.comments)
            return "--comments is for --mode d and z; the automatic capture writes \" AUTOMATIC INPUT\"";
        if (options.outputName || options.outputFile)
            return std::string(options.outputName ? "--output" : "--output-file") +
                   " is for --mode d and z; --mode a saves AUTO.A, AUTO.B, ... in the data directory";
        if (options.format) return "--format is for --mode d and z; --mode a saves capture files";
        return {};
    }
    // Only the two manual modes get this far, so --delay is refused below for kNoDisplay alone.
    if (options.checkNumber) return "--check is for --mode a";
    if (options.files) return "--files is for --mode a";
    if (options.delay && options.mode != CaptureMode::kDelay) return "--delay is for --mode z";
    return {};
}

[[nodiscard]] std::optional<std::string> labelProblem(const char* option,
                                                      const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const std::optional<std::string> stored = labelTextFrom(*text);
    if (!stored) {
        return std::string(option) +
               ": holds a character a label cannot (a control character, or one that code page 437 lacks)";
    }
    // Measured after conversion, when each character takes one byte, so a letter that needs two
    // bytes in UTF-8 counts once. 255 characters pass and 256 do not.
    if (stored->size() > kMaxLabelCharacters) {
        return std::string(option) + ": longer than " + std::to_string(kMaxLabelCharacters) + " characters";
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> captureOptionsProblem(const CaptureOptions& options) {
    if (std::string problem = optionForAnotherMode(options); !problem.empty()) return problem;
    // An absent format compares unequal to kVcd, so it counts as not being VCD.
    if (auto problem = vcdVectorProblem(options.vcdVector, options.format == ExportFormat::kVcd))
        return problem;
    if (options.mode == CaptureMode::kAutomatic) {
        // Infinity and NaN are refused; an absent number is fine, and runAutomatic then starts
        // from 0.
        if (options.checkNumber && !std::isfinite(*options.checkNumber)) return "--check must be a number";
        return std::nullopt;
    }
    if (!options.outputName && !options.outputFile) {
        return "give --output NAME (in the data directory) or --output-file PATH for the capture";
    }
    if (options.outputFile && options.outputFile->empty()) return "--output-file: the path is empty";
    // With no format the capture file itself is written, which is text, so only a chosen format
    // needs the test.
    if (options.outputFile && *options.outputFile == "-" && options.format &&
        !formatIsText(*options.format)) {
        return "only the text formats (capture, vcd, csv) can go to standard output";
    }
    if (auto problem = labelProblem("--callsign", options.callsign)) return problem;
    return labelProblem("--comments", options.comments);
}

std::optional<std::string> labelTextFrom(std::string_view utf8) {
    std::string text;
    // The loop has no step of its own: nextCodePoint has to move the position forward. One bad
    // character discards the whole text, while empty input gives an empty string rather than
    // nullopt.
    for (std::size_t at = 0; at < utf8.size();) {
        const std::optional<char32_t> codePoint = nextCodePoint(utf8, at);
        if (!codePoint) return std::nullopt;
        const std::optional<char> character = programCharacter(*codePoint);
        if (!character) return std::nullopt;
        text += *character;
    }
    return text;
}

}  // namespace korvalen
