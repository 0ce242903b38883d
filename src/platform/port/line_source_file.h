#pragma once
// The replay source: the 12,800 samples of a capture file, over and over.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/port/line_source.h"

namespace korvalen {

// The 12,800 samples of the capture file at a host path, read as L reads it.
// A file that cannot be replayed is a bad --port value: std::invalid_argument
// with the path and the error's name and code.
[[nodiscard]] std::vector<std::int16_t> readReplaySamples(const std::filesystem::path& path);

// Throws std::invalid_argument when a sample lies outside 0..255: eight lines
// cannot present it.
[[nodiscard]] std::unique_ptr<LineSource> makeReplaySource(std::vector<std::int16_t> samples,
                                                           std::string description);
[[nodiscard]] std::unique_ptr<LineSource> makeReplaySource(const std::filesystem::path& path);

}  // namespace korvalen
