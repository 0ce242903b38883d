#pragma once
// What `korvalen capture` was asked to do, apart from the machine it runs on
// (the port, drive C, the clock: app/options.h). An option is empty when it
// was not given, so that one given for another mode can be refused.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "export/export_options.h"
#include "shell/buffer_record.h"

namespace korvalen {

enum class CaptureMode {
    kNoDisplay,  // d: as D, round the buffer until the samples are taken
    kDelay,      // z: as Z, with its delay after every sample
    kAutomatic,  // a: as A, saving AUTO.A.. in the data directory
};

struct CaptureOptions {
    CaptureMode mode = CaptureMode::kNoDisplay;
    std::optional<std::uint64_t> samples;  // d, z
    std::optional<std::int16_t> delay;     // z
    std::optional<float> checkNumber;      // a
    std::optional<int> files;              // a
    // d, z: the label texts as given, in UTF-8.
    std::optional<std::string> callsign;
    std::optional<std::string> comments;
    // d, z: a name in the data directory, or a host path ("-": standard output).
    std::optional<std::string> outputName;
    std::optional<std::filesystem::path> outputFile;
    // Empty: the capture file itself.
    std::optional<ExportFormat> format;
    std::optional<VcdVector> vcdVector;  // as export's --vector / --no-vector
    bool quiet = false;                  // no progress and no summary on stderr
};

// What the options leave to their defaults.
inline constexpr std::uint64_t kDefaultCaptureSamples = kCaptureLength;  // one buffer's worth
inline constexpr std::int16_t kDefaultDelayCount = 1;                    // the preset of Z's prompt
// The longest label text, as the line editor takes it.
inline constexpr std::size_t kMaxLabelCharacters = 255;

// Why the options cannot work, as one line; nullopt when they can.
[[nodiscard]] std::optional<std::string> captureOptionsProblem(const CaptureOptions& options);

// A label text given in UTF-8 as the program stores it (code page 437), or
// nullopt when it holds a control character or one the code page lacks.
[[nodiscard]] std::optional<std::string> labelTextFrom(std::string_view utf8);

}  // namespace korvalen
