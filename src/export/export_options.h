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

// Capture files do not record how fast the loop sampled; this is the time axis
// unless --rate says otherwise.
inline constexpr std::uint64_t kDefaultSampleRateHz = 100'000;
// Sample times in femtoseconds stay within 64 bits up to this rate.
inline constexpr std::uint64_t kMaxSampleRateHz = 1'000'000'000'000;

struct ExportOptions {
    ExportFormat format = ExportFormat::kVcd;
    std::uint64_t sampleRateHz = kDefaultSampleRateHz;
    SampleOrder order = SampleOrder::kSlots;
    // --vector or --no-vector as given; the wires only when neither is.
    std::optional<VcdVector> vcdVector;
    // INPUT... as given; a second name ending in the format's extension (or "-")
    // is the OUTPUT of a single INPUT.
    std::vector<std::string> files;
    std::optional<std::filesystem::path> outputDir;
};

}  // namespace korvalen
