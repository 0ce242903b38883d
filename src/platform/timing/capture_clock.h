#pragma once
// The clock a capture loop reads every few dozen samples to find its rate and
// its gaps. Reading it in the loop must cost a few nanoseconds and no system
// call, so it counts in ticks of whatever the processor offers cheaply; how
// long a tick was is worked out per capture, outside the loop, from a reading
// of the ticks beside CLOCK_MONOTONIC at its start and at its end.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace korvalen {

// The capture clock's ticks and CLOCK_MONOTONIC, read together.
struct ClockReading {
    std::uint64_t ticks = 0;
    std::int64_t monotonicNs = 0;
};

// One capture's span of the clock.
struct ClockSpan {
    std::int64_t monotonicNs = 0;  // CLOCK_MONOTONIC from its start to its end
    // How long a tick was over it; nullopt when the ticks cannot be trusted
    // over this span (they disagree with CLOCK_MONOTONIC), and only its
    // monotonic length counts.
    std::optional<double> nanosecondsPerTick;
};

class CaptureClock {
public:
    virtual ~CaptureClock() = default;
    // Before a capture's first sample, outside the loop: the clock looks
    // again at how the kernel keeps time, and reads itself beside CLOCK_MONOTONIC.
    [[nodiscard]] virtual ClockReading beginSpan() = 0;
    // In the loop: a count that never goes back while the machine runs.
    [[nodiscard]] virtual std::uint64_t ticks() = 0;
    // After the capture's last sample.
    [[nodiscard]] virtual ClockSpan endSpan(const ClockReading& begin) = 0;
    // The length of a tick as measured before any span, for pacing that
    // needs no precision (the checkpoints of a counted capture).
    [[nodiscard]] virtual double nanosecondsPerTick() = 0;
};

// The span from `begin` to `end`. Its ticks are trusted when, at
// `nominalNsPerTick`, they come to the monotonic time within 0.5 % (and a
// few microseconds for the readings themselves); a suspend that the counter
// counts through, a counter reset or a move to a host with another counter
// rate fails that. A span long enough to measure it gives its own tick
// length, a shorter one the nominal.
[[nodiscard]] ClockSpan measuredSpan(const ClockReading& begin, const ClockReading& end,
                                     double nominalNsPerTick);

// The processor's time-stamp counter while the kernel itself keeps time with
// it (`kernelUsesCounter`, asked at every span's begin: the kernel may stop
// trusting the counter while the program runs), its nominal rate measured
// against CLOCK_MONOTONIC over its first few milliseconds; else
// CLOCK_MONOTONIC through the vDSO, in nanoseconds.
[[nodiscard]] std::unique_ptr<CaptureClock> makeCaptureClock(std::function<bool()> kernelUsesCounter);

// The clock above for the kernel's clock source in sysfs. One for the whole program.
[[nodiscard]] CaptureClock& systemCaptureClock();

}  // namespace korvalen
