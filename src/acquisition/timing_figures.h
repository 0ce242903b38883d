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
// samples take at the typical rate (the median over whole blocks): a stall
// anywhere inside a block shows at its full length, give or take the clock's
// step, and a capture that ran evenly shows its jitter.

#include <array>
#include <cstdint>

#include "shell/buffer_record.h"

namespace korvalen {

// A power of two that divides the ring, so that the ring's wrap falls on a
// block's end: 100 stamps a lap. A clock read costs 10 to 40 ns (the
// time-stamp counter, or the vDSO's clock where the kernel keeps time with
// another source); over 128 samples that is at most 0.3 ns a sample, and
// a stall still shows at its full length, only its place is known to the block.
inline constexpr int kStampStride = 128;
inline constexpr int kStampBlocks = kCaptureLength / kStampStride;
static_assert(kCaptureLength % kStampStride == 0 && (kStampStride & (kStampStride - 1)) == 0);

using BlockStamps = std::array<std::uint64_t, kStampBlocks>;

struct TimingFigures {
    std::uint64_t samples = 0;  // in the buffer: the samples taken, at most 12,800
    std::int64_t elapsedNs = 0;
    double rateHz = 0;
    std::int64_t largestGapNs = 0;
};

// `samplesTaken` samples from slot 0 round the ring; `stamps[k]` is the tick
// at which slot k x kStampStride was about to be sampled for the last time, `endTicks` the
// tick after the last sample.
[[nodiscard]] TimingFigures timingFigures(const BlockStamps& stamps, std::uint64_t endTicks,
                                          std::uint64_t samplesTaken, double nanosecondsPerTick);

}  // namespace korvalen
