#pragma once
// The pause the Z capture makes after every sample. Its length is a number of
// counter steps, the typed delay number, and each step lasts a fixed real
// time (1 us unless --delay-step-ns says otherwise), so that a delay number
// means the same pause on every machine: 32767 gives about 33 ms per sample.
// A step length of 0 leaves only the counting, as fast as the processor goes.

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace korvalen {

// The counter is tested only after it has been raised, so a delay number of
// 1, 0 or anything negative still makes one step.
[[nodiscard]] constexpr int stepsFor(std::int16_t delayCount) {
    return std::max(1, static_cast<int>(delayCount));
}

class StepDelay {
public:
    // Longer steps are taken as one second, which keeps the deadline
    // arithmetic far from overflow (a pause is then at most about nine hours).
    static constexpr std::int64_t kMaxStepLengthNs = 1'000'000'000;

    StepDelay(std::int16_t delayCount, std::int64_t stepLengthNs)
        : delayCount_(delayCount),
          pauseLength_(stepsFor(delayCount) * std::clamp<std::int64_t>(stepLengthNs, 0, kMaxStepLengthNs)) {}

    // One pause. Returns the counter's final value, the number of steps made.
    // The deadline of the whole pause is fixed before the counting starts, so
    // the clock is read once and then only while the remaining time runs out.
    // A pause may last hours, so while it waits for its deadline it also asks
    // `interrupted()` (the keyboard's Break or end request: one atomic load)
    // and stops early when it says so; the capture's next key check then
    // ends the capture as it would have after the whole pause.
    template <class Interrupted>
    float pause(Interrupted&& interrupted) const {
        using SteadyClock = std::chrono::steady_clock;
        const bool timed = pauseLength_.count() > 0;
        const SteadyClock::time_point deadline =
            timed ? SteadyClock::now() + pauseLength_ : SteadyClock::time_point{};
        // volatile: the count is the pause itself and must not be folded away.
        volatile float delayCounter = 0;
        do {
            delayCounter = delayCounter + 1.0f;
        } while (static_cast<float>(delayCount_) > delayCounter);
        if (timed) {
            while (SteadyClock::now() < deadline && !interrupted()) {
            }
        }
        return delayCounter;
    }

private:
    std::int16_t delayCount_;
    std::chrono::nanoseconds pauseLength_;
};

}  // namespace korvalen
