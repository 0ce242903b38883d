/*
 * Ends a counted capture and spaces its own checks by the measured time between them. Counts are
 * relative to the counter at construction, and the first check follows one sample.
 */
#include "acquisition/detail/counted_stop.h"

#include <algorithm>

namespace korvalen::detail {

CountedStop::CountedStop(const SampleCounter& counter, std::uint64_t samples, const Keyboard& keyboard,
                         CaptureClock& clock, CaptureProgress& progress)
    : counter_(counter),
      keyboard_(keyboard),
      clock_(clock),
      progress_(progress),
      start_(counter.taken),
      samples_(std::max<std::uint64_t>(samples, 1)),
      checkpoint_(start_ + 1),
      nsPerTick_(clock.nanosecondsPerTick()),
      lastTicks_(clock.ticks()) {}

// Out of line, so that the loop carries only the comparison.
bool CountedStop::atCheckpoint() {
    const std::uint64_t taken = counter_.taken - start_;
    // Tested before the end request, so a capture already complete reports its count as the
    // reason.
    if (taken >= samples_) {
        reason_ = CaptureStop::kSampleCount;
        return true;
    }
    if (keyboard_.endRequested()) {
        reason_ = CaptureStop::kEndRequested;
        return true;
    }
    progress_.samplesTaken(taken);
    const std::uint64_t ticks = clock_.ticks();
    const double sinceLastNs = static_cast<double>(ticks - lastTicks_) * nsPerTick_;
    lastTicks_ = ticks;
    // Between 10 and 40 ms the interval stays as it is.
    if (sinceLastNs < kCheckpointNs / 2) {
        interval_ = std::min(interval_ * 2, kMostSamplesBetweenCheckpoints);
    } else if (sinceLastNs > kCheckpointNs * 2) {
        interval_ = std::max<std::uint64_t>(interval_ / 2, 1);
    }
    // With 1,000 samples wanted, 511 taken and an interval of 512, the next checkpoint is 1,000,
    // not 1,023.
    checkpoint_ = start_ + std::min(samples_, taken + interval_);
    return false;
}

}  // namespace korvalen::detail
