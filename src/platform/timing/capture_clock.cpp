#include "platform/timing/capture_clock.h"

#include <time.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <string>
#include <thread>

#include "platform/timing/nanoseconds.h"

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#define KORVALEN_HAS_TSC 1
#endif

namespace korvalen {

namespace {

constexpr const char* kKernelClockSource = "/sys/devices/system/clocksource/clocksource0/current_clocksource";
// A tick length measured over at least this long is good to a few parts in a
// hundred thousand: the readings themselves are good to some tens of nanoseconds.
constexpr std::int64_t kShortestCalibrationNs = 2'000'000;
constexpr double kMostDisagreement = 0.005;
constexpr double kReadingSlackNs = 5'000;

[[nodiscard]] std::int64_t monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * kNsPerSecond + now.tv_nsec;
}

[[nodiscard]] std::uint64_t counterTicks() {
#ifdef KORVALEN_HAS_TSC
    return __rdtsc();
#else
    return static_cast<std::uint64_t>(monotonicNs());
#endif
}

// The counter read between two readings of the monotonic clock; of a few
// tries the one least disturbed (the tightest pair) is kept.
[[nodiscard]] ClockReading pairedReading() {
    ClockReading best;
    std::int64_t narrowest = INT64_MAX;
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::int64_t before = monotonicNs();
        const std::uint64_t ticks = counterTicks();
        const std::int64_t after = monotonicNs();
        if (after - before < narrowest) {
            narrowest = after - before;
            best = {ticks, before + (after - before) / 2};
        }
    }
    return best;
}

// The time-stamp counter (a dozen nanoseconds to read) while the kernel keeps
// time with it, so that it is invariant and in step across CPUs; else
// CLOCK_MONOTONIC, whose ticks are nanoseconds. Which of the two a capture
// reads is settled at its span's begin, never in the loop.
class SystemCaptureClock final : public CaptureClock {
public:
    explicit SystemCaptureClock(std::function<bool()> kernelUsesCounter)
        : kernelUsesCounter_(std::move(kernelUsesCounter)), useCounter_(counterUsable()) {}

    [[nodiscard]] ClockReading beginSpan() override {
        const bool counter = counterUsable();
        if (counter != useCounter_) {
            useCounter_ = counter;
            nominal_.reset();
        }
        return reading();
    }

    [[nodiscard]] std::uint64_t ticks() override {
        return useCounter_ ? counterTicks() : static_cast<std::uint64_t>(monotonicNs());
    }

    [[nodiscard]] ClockSpan endSpan(const ClockReading& begin) override {
        const ClockReading end = reading();
        ClockSpan span = measuredSpan(begin, end, nanosecondsPerTick());
        // The counter's rate may have changed under it (a move to another
        // host): the next capture measures it again.
        if (!span.nanosecondsPerTick) nominal_.reset();
        return span;
    }

    [[nodiscard]] double nanosecondsPerTick() override {
        if (!useCounter_) return 1.0;
        if (!nominal_) {
            // Measured over a few milliseconds of its own, never over a
            // stretch the machine may have slept through.
            const ClockReading from = pairedReading();
            std::this_thread::sleep_for(std::chrono::nanoseconds(kShortestCalibrationNs));
            const ClockReading to = pairedReading();
            nominal_ = static_cast<double>(to.monotonicNs - from.monotonicNs) /
                       static_cast<double>(to.ticks - from.ticks);
        }
        return *nominal_;
    }

private:
    [[nodiscard]] bool counterUsable() const {
#ifdef KORVALEN_HAS_TSC
        return kernelUsesCounter_();
#else
        return false;
#endif
    }

    [[nodiscard]] ClockReading reading() const {
        if (useCounter_) return pairedReading();
        const std::int64_t now = monotonicNs();
        return {static_cast<std::uint64_t>(now), now};
    }

    std::function<bool()> kernelUsesCounter_;
    bool useCounter_;
    std::optional<double> nominal_;
};

[[nodiscard]] bool kernelKeepsTimeWithTsc() {
    std::ifstream in(kKernelClockSource);
    std::string source;
    return static_cast<bool>(in >> source) && source == "tsc";
}

}  // namespace

ClockSpan measuredSpan(const ClockReading& begin, const ClockReading& end, double nominalNsPerTick) {
    ClockSpan span;
    span.monotonicNs = std::max<std::int64_t>(end.monotonicNs - begin.monotonicNs, 0);
    if (end.ticks < begin.ticks) return span;
    const auto ticks = static_cast<double>(end.ticks - begin.ticks);
    const auto ns = static_cast<double>(span.monotonicNs);
    if (std::abs(ticks * nominalNsPerTick - ns) > kMostDisagreement * ns + kReadingSlackNs) return span;
    span.nanosecondsPerTick =
        span.monotonicNs >= kShortestCalibrationNs && ticks > 0 ? ns / ticks : nominalNsPerTick;
    return span;
}

std::unique_ptr<CaptureClock> makeCaptureClock(std::function<bool()> kernelUsesCounter) {
    return std::make_unique<SystemCaptureClock>(std::move(kernelUsesCounter));
}

CaptureClock& systemCaptureClock() {
    static const std::unique_ptr<CaptureClock> clock = makeCaptureClock(kernelKeepsTimeWithTsc);
    return *clock;
}

}  // namespace korvalen
