#pragma once
// What `korvalen export` was asked to do.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "export/vcd_writer.h"

namespace korvalen {

enum class ExportFormat {
    kVcd = 0,
    kSigrokSession = 1,
    kCsv = 2,
    kPng = 3,
};

enum class SampleOrder {
    kSlots = 0,  // slots 0..12799 as stored
    kTime = 1,   // from the stop position round the ring: oldest sample first after a wrap
};

// The time axis of a capture file without a timing file beside it (and
// without --rate): capture files themselves do not record how fast the loop sampled.
inline constexpr std::uint64_t kDefaultSampleRateHz = 100'000;
// Sample times in femtoseconds stay within 64 bits up to this rate.
inline constexpr std::uint64_t kMaxSampleRateHz = 1'000'000'000'000;

struct ExportOptions {
    ExportFormat format = ExportFormat::kVcd;
    // --rate; without it, each capture's recorded rate, else kDefaultSampleRateHz.
    std::optional<std::uint64_t> sampleRateHz;
    SampleOrder order = SampleOrder::kSlots;
    // --vector or --no-vector as given; the wires only when neither is.
    std::optional<VcdVector> vcdVector;
    // INPUT... as given; a second name ending in the format's extension (or "-")
    // is the OUTPUT of a single INPUT.
    std::vector<std::string> files;
    std::optional<std::filesystem::path> outputDir;
};

}  // namespace korvalen
