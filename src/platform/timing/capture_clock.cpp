#include "platform/timing/capture_clock.h"

#include <time.h>

#include <fstream>
#include <string>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#define KORVALEN_HAS_TSC 1
#endif

namespace korvalen {

namespace {

constexpr const char* kKernelClockSource = "/sys/devices/system/clocksource/clocksource0/current_clocksource";
// A tick length measured over at least this long is good to a few parts in a million.
constexpr std::int64_t kShortestCalibrationNs = 2'000'000;

[[nodiscard]] std::int64_t monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// CLOCK_MONOTONIC itself, read through the vDSO without a system call where
// the kernel's clock source allows it.
class MonotonicCaptureClock final : public CaptureClock {
public:
    [[nodiscard]] std::uint64_t ticks() override { return static_cast<std::uint64_t>(monotonicNs()); }
    [[nodiscard]] double nanosecondsPerTick() override { return 1.0; }
};

#ifdef KORVALEN_HAS_TSC
// The time-stamp counter, a dozen nanoseconds to read. Its rate is measured
// against CLOCK_MONOTONIC from the moment the clock was made, so the longer
// the program runs, the finer the measurement.
class TimeStampCounterClock final : public CaptureClock {
public:
    TimeStampCounterClock() : base_(pairedReading()) {}

    [[nodiscard]] std::uint64_t ticks() override { return __rdtsc(); }

    [[nodiscard]] double nanosecondsPerTick() override {
        Reading now = pairedReading();
        if (now.ns - base_.ns < kShortestCalibrationNs) {
            std::this_thread::sleep_for(
                std::chrono::nanoseconds(kShortestCalibrationNs - (now.ns - base_.ns)));
            now = pairedReading();
        }
        return static_cast<double>(now.ns - base_.ns) / static_cast<double>(now.tsc - base_.tsc);
    }

private:
    struct Reading {
        std::uint64_t tsc = 0;
        std::int64_t ns = 0;
    };

    // The counter read between two readings of the monotonic clock; of a few
    // tries the one least disturbed (the tightest pair) is kept.
    [[nodiscard]] static Reading pairedReading() {
        Reading best;
        std::int64_t narrowest = INT64_MAX;
        for (int attempt = 0; attempt < 5; ++attempt) {
            const std::int64_t before = monotonicNs();
            const std::uint64_t tsc = __rdtsc();
            const std::int64_t after = monotonicNs();
            if (after - before < narrowest) {
                narrowest = after - before;
                best = {tsc, before + (after - before) / 2};
            }
        }
        return best;
    }

    Reading base_;
};
#endif

[[nodiscard]] bool kernelKeepsTimeWithTsc() {
    std::ifstream in(kKernelClockSource);
    std::string source;
    return static_cast<bool>(in >> source) && source == "tsc";
}

[[nodiscard]] CaptureClock& makeSystemCaptureClock() {
#ifdef KORVALEN_HAS_TSC
    if (kernelKeepsTimeWithTsc()) {
        static TimeStampCounterClock counter;
        return counter;
    }
#endif
    static MonotonicCaptureClock monotonic;
    return monotonic;
}

}  // namespace

CaptureClock& systemCaptureClock() {
    static CaptureClock& clock = makeSystemCaptureClock();
    return clock;
}

}  // namespace korvalen
