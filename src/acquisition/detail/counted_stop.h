#pragma once
// The stop of a manual capture run without the menu (unattended_capture.h).
// Per sample it is one comparison of the sample counter with the next
// checkpoint, no dearer than the key poll it takes the place of; at a
// checkpoint it sees whether the count is reached or the program was asked
// to end, and tells the progress. The samples between two checkpoints follow
// the loop's speed (doubled or halved at each), so that checkpoints come
// about every kCheckpointNs whether a sample takes nanoseconds or, delayed,
// milliseconds; the last one falls on the count itself.

#include <cstdint>

#include "acquisition/capture_progress.h"
#include "platform/input/keyboard.h"
#include "platform/platform.h"
#include "platform/timing/capture_clock.h"

namespace korvalen {

enum class CaptureStop {
    kSampleCount,   // every sample asked for was taken
    kEndRequested,  // the program was asked to end first
};

namespace detail {

class CountedStop {
public:
    // Often enough that an ending signal stops the capture at once to the
    // user; rarely enough that the clock reading is lost among the samples.
    static constexpr double kCheckpointNs = 20e6;
    static constexpr std::uint64_t kMostSamplesBetweenCheckpoints = std::uint64_t{1} << 20;

    // `samples` of at least 1, counted from now.
    CountedStop(const SampleCounter& counter, std::uint64_t samples, const Keyboard& keyboard,
                CaptureClock& clock, CaptureProgress& progress);

    [[nodiscard]] bool operator()() { return counter_.taken >= checkpoint_ && atCheckpoint(); }
    [[nodiscard]] CaptureStop reason() const { return reason_; }

private:
    [[nodiscard]] bool atCheckpoint();

    const SampleCounter& counter_;
    const Keyboard& keyboard_;
    CaptureClock& clock_;
    CaptureProgress& progress_;
    std::uint64_t start_;
    std::uint64_t samples_;
    std::uint64_t checkpoint_;
    std::uint64_t interval_ = 1;
    // Taken once, before the capture: the system clock may wait out its
    // calibration when first asked, which inside the loop would be a gap.
    double nsPerTick_;
    std::uint64_t lastTicks_;
    CaptureStop reason_ = CaptureStop::kSampleCount;
};

}  // namespace detail
}  // namespace korvalen
