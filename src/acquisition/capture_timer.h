#pragma once
// Times one capture: the wall clock, the sample count and the capture clock's
// reading when it starts, a stamp of the capture clock at every block's first
// slot while it runs (the sampling loops call stampBlock between two samples,
// once per block), and the figures when it ends, with the tick length
// measured over the capture itself. A port with a clock of its own (a logic
// analyzer) gives the rate and the gaps instead.

#include <cstdint>

#include "acquisition/timing_figures.h"
#include "platform/timing/capture_clock.h"
#include "platform/timing/capture_timing.h"

namespace korvalen {

struct Platform;

// What the sampling loops hold: the clock and a stamp per block.
class BlockStamper {
public:
    explicit BlockStamper(CaptureClock& clock) : clock_(clock) {}

    // At `slot` before its sample, when it is a block's first slot.
    void stampBlock(int slot) {
        if (static_cast<unsigned>(slot) < static_cast<unsigned>(kCaptureLength)) {
            stamps_[static_cast<std::size_t>(slot) / kStampStride] = clock_.ticks();
        }
    }

    [[nodiscard]] CaptureClock& clock() { return clock_; }
    [[nodiscard]] const BlockStamps& stamps() const { return stamps_; }

private:
    CaptureClock& clock_;
    BlockStamps stamps_{};
};

class CaptureTimer {
public:
    explicit CaptureTimer(Platform& platform);

    // Right before the first sample.
    void start();
    [[nodiscard]] BlockStamper& stamper() { return stamper_; }
    // Right after the last sample.
    [[nodiscard]] CaptureTiming finish();

private:
    Platform& platform_;
    BlockStamper stamper_;
    ClockReading begin_;
    LocalTime started_;
    std::uint64_t takenBefore_ = 0;
};

}  // namespace korvalen
