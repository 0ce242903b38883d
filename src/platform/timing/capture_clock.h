#pragma once
// The clock a capture loop reads every few dozen samples to find its rate and
// its gaps. Reading it must cost a few nanoseconds and no system call, so it
// counts in ticks of whatever the processor offers cheaply, and says how long
// a tick is only when the figures are worked out, after the loop.

#include <cstdint>

namespace korvalen {

class CaptureClock {
public:
    virtual ~CaptureClock() = default;
    // A monotonic count; never goes back.
    [[nodiscard]] virtual std::uint64_t ticks() = 0;
    // The length of one tick, as well as it is known now.
    [[nodiscard]] virtual double nanosecondsPerTick() = 0;
};

// The machine's cheapest monotonic clock: the processor's time-stamp counter
// where the kernel itself keeps time with it (so it is invariant and in step
// across CPUs), measured against CLOCK_MONOTONIC; else CLOCK_MONOTONIC as the
// vDSO reads it, in nanoseconds. One for the whole program.
[[nodiscard]] CaptureClock& systemCaptureClock();

}  // namespace korvalen
