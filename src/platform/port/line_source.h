#pragma once
// What the device wired to a simulated port presents on the eight input
// lines. The simulated port asks for the next levels once per sample, when
// data line 0 (the strobe) falls, so a virtual call here costs one call per
// sample and nothing per register access. Every source is deterministic in
// the number of samples taken since it was made.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace korvalen {

class LineSource {
public:
    virtual ~LineSource() = default;
    // Bit i is the level of the line of sample bit i, 1 for high.
    [[nodiscard]] virtual std::uint8_t next() = 0;
    // "idle", "ramp", "demo" or "file:PATH".
    [[nodiscard]] virtual std::string describe() const = 0;
};

enum class LineSourceKind {
    kIdle,  // nothing attached: every line high
    kRamp,  // the n-th sample taken is n mod 256
    kDemo,  // a lively waveform round the mid level with quiet stretches
    kFile,  // the samples of a capture file, over and over
};

struct LineSourceRequest {
    LineSourceKind kind = LineSourceKind::kDemo;
    std::string path;  // kFile only
};

// "idle" | "ramp" | "demo" | "file:PATH"; anything else throws
// std::invalid_argument.
[[nodiscard]] LineSourceRequest parseLineSourceRequest(std::string_view text);

// Throws std::invalid_argument when a file source cannot be replayed.
[[nodiscard]] std::unique_ptr<LineSource> makeLineSource(const LineSourceRequest& request);

}  // namespace korvalen
