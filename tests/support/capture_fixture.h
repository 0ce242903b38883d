#pragma once
// Capture files written by a test, in the program's own format (12,800 sample
// lines, the label line, the counts line, CR LF after each), to be loaded with
// L or E, replayed by the sim:file source, or compared with what S wrote.

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace korvalen::testing {

struct CaptureLabel {
    std::string date = "01-02-2025";
    std::string time = "03:04:05";
    std::string callsign;
    std::string comments;
    std::string stopIndex = "0";  // the field as it stands in the file
    std::array<std::string, 3> spareTexts;
    std::array<int, 3> spareCounts{};
};

// The file's bytes: slots 0..12799 of `samples` (which must hold at least 12,800).
[[nodiscard]] std::string captureFileText(const std::vector<int>& samples, const CaptureLabel& label = {});
void writeCaptureFixture(const std::filesystem::path& path, const std::vector<int>& samples,
                         const CaptureLabel& label = {});

// The label line alone, without its CR LF, as readCaptureLines gives it.
[[nodiscard]] std::string labelLine(const CaptureLabel& label);

}  // namespace korvalen::testing
