#pragma once
// The figures of a capture worked out from its timestamps: the sampling
// loops read the capture clock at the first slot of every block of
// kStampStride slots, and once more when the capture ends. Every capture
// starts at slot 0, so a block's latest stamp belongs to the latest pass over
// that block; for a capture that wrapped, the blocks after the stop position
// hold the stamps of the lap before, and the figures cover exactly the
// samples that are in the buffer.
//
// The largest gap is the longest stretch between two stamps beyond what its
// samples take at the typical rate (the lower median over whole blocks, so
// that of two blocks the stalled one is not the typical one): a stall inside
// a block shows as what it cost that block beyond its usual time, and a
// capture that ran evenly shows its jitter. With fewer than two whole blocks
// the typical period can only be learned from the stretch that holds the
// stall, so the gap is unknown.

#include <array>
#include <cstdint>
#include <optional>

#include "shell/buffer_record.h"

namespace korvalen {

// A power of two that divides the ring, so that the ring's wrap falls on a
// block's end: 100 stamps a lap. Reading the time-stamp counter, or the
// vDSO's clock where the kernel keeps time with it, costs some tens of
// nanoseconds, well under 0.3 ns a sample over 128 samples; where the kernel
// keeps time with the HPET or the ACPI timer a read costs a microsecond or
// more, some nanoseconds a sample. A stall's place is known to the block.
inline constexpr int kStampStride = 128;
inline constexpr int kStampBlocks = kCaptureLength / kStampStride;
static_assert(kCaptureLength % kStampStride == 0 && (kStampStride & (kStampStride - 1)) == 0);

using BlockStamps = std::array<std::uint64_t, kStampBlocks>;

struct TimingFigures {
    std::uint64_t samples = 0;  // in the buffer: the samples taken, at most 12,800
    std::int64_t elapsedNs = 0;
    double rateHz = 0;
    std::optional<std::int64_t> largestGapNs;
    // From the capture's first sample to the oldest one the buffer holds:
    // 0 unless the capture wrapped.
    std::int64_t oldestSampleNs = 0;
};

// `samplesTaken` samples from slot 0 round the ring; `stamps[k]` is the tick
// at which slot k x kStampStride was about to be sampled for the last time,
// `startTicks` the tick before the first sample, `endTicks` the one after the last.
[[nodiscard]] TimingFigures timingFigures(const BlockStamps& stamps, std::uint64_t startTicks,
                                          std::uint64_t endTicks, std::uint64_t samplesTaken,
                                          double nanosecondsPerTick);

// The figures of a capture whose ticks could not be trusted, from the
// monotonic time it took as a whole: the mean rate, and no gap.
[[nodiscard]] TimingFigures monotonicFigures(std::int64_t spanNs, std::uint64_t samplesTaken);

}  // namespace korvalen
