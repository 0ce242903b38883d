#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>

#include "acquisition/timing_figures.h"

namespace korvalen {
namespace {

using TimeOfSample = std::function<std::uint64_t(std::uint64_t)>;

// The stamps a loop leaves after `taken` samples from slot 0, when sample n is
// about to be taken at tick timeOf(n); blocks it never reached keep `stale`.
struct Stamped {
    BlockStamps stamps;
    std::uint64_t start = 0;
    std::uint64_t end = 0;
};

Stamped stampsOf(std::uint64_t taken, const TimeOfSample& timeOf, std::uint64_t stale = 0) {
    Stamped run;
    run.stamps.fill(stale);
    run.start = timeOf(0);
    for (std::uint64_t n = 0; n < taken; ++n) {
        const std::uint64_t slot = n % kCaptureLength;
        if (slot % kStampStride == 0) run.stamps[slot / kStampStride] = timeOf(n);
    }
    run.end = timeOf(taken);
    return run;
}

TEST(TimingFigures, RateElapsedAndGapCoverTheSamplesInTheBuffer) {
    constexpr std::uint64_t kStallNs = 5'000'000;
    const TimeOfSample even = [](std::uint64_t n) { return 1'000 + n * 10; };  // 10 ns a sample
    const TimeOfSample stalled = [](std::uint64_t n) { return n * 10 + (n > 6'400 ? kStallNs : 0); };
    const TimeOfSample stalledEarly = [](std::uint64_t n) { return n * 10 + (n > 50 ? kStallNs : 0); };
    // After the first lap every sample takes 20 ns: only the last 12,800 count,
    // and each block of the slower lap is a block's 10 ns a sample beyond the typical one.
    const TimeOfSample slowerSecondLap = [](std::uint64_t n) {
        return n < 12'800 ? n * 10 : 128'000 + (n - 12'800) * 20;
    };
    struct Case {
        const char* what;
        std::uint64_t taken;
        TimeOfSample timeOf;
        std::uint64_t samples;
        std::int64_t elapsedNs;
        double rateHz;
        std::optional<std::int64_t> largestGapNs;
        std::int64_t oldestSampleNs = 0;
    };
    const std::optional<std::int64_t> unknown;
    const Case cases[] = {
        // Too short to tell a stall from the typical period.
        {"one sample", 1, even, 1, 10, 1e8, unknown},
        {"less than a block", 100, even, 100, 1'000, 1e8, unknown},
        {"a stall in less than a block", 100, stalledEarly, 100, 1'000 + kStallNs, 0, unknown},
        {"a stall in one whole block of two", 200, stalledEarly, 200, 2'000 + kStallNs, 0, unknown},
        // Two whole blocks: the lower of their periods is the typical one.
        {"a stall in one of two whole blocks", 300, stalledEarly, 300, 3'000 + kStallNs, 0,
         static_cast<std::int64_t>(kStallNs)},
        {"stopped mid-block", 1'000, even, 1'000, 10'000, 1e8, 0},
        {"the automatic capture's 12,800", 12'800, even, 12'800, 128'000, 1e8, 0},
        {"a stall of 5 ms mid-capture", 12'800, stalled, 12'800, 128'000 + kStallNs,
         12'800 / ((128'000.0 + kStallNs) / 1e9), static_cast<std::int64_t>(kStallNs)},
        {"wrapped, stopped on a block's edge", 12'800 + 3 * kStampStride, slowerSecondLap, 12'800,
         (12'800 - 3 * kStampStride) * 10 + 3 * kStampStride * 20, 0, kStampStride * 10,
         3 * kStampStride * 10},
        {"wrapped, stopped mid-block", 20'000, even, 12'800, 128'000, 1e8, 0, 7'200 * 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Stamped run = stampsOf(c.taken, c.timeOf, 7);
        const TimingFigures figures = timingFigures(run.stamps, run.start, run.end, c.taken, 1.0);
        EXPECT_EQ(figures.samples, c.samples);
        EXPECT_NEAR(figures.elapsedNs, c.elapsedNs, 1);
        const double rateHz = c.rateHz > 0 ? c.rateHz : 1e9 * c.samples / c.elapsedNs;
        EXPECT_NEAR(figures.rateHz, rateHz, rateHz * 1e-9);
        EXPECT_EQ(figures.largestGapNs, c.largestGapNs);
        EXPECT_EQ(figures.oldestSampleNs, c.oldestSampleNs);
    }
}

TEST(TimingFigures, WithoutTrustedTicksTheMonotonicTimeGivesTheRateAndNoGap) {
    const TimingFigures buffer = monotonicFigures(128'000'000, 12'800);
    EXPECT_EQ(buffer.samples, 12'800u);
    EXPECT_EQ(buffer.elapsedNs, 128'000'000);
    EXPECT_DOUBLE_EQ(buffer.rateHz, 1e5);
    EXPECT_FALSE(buffer.largestGapNs);
    EXPECT_EQ(buffer.oldestSampleNs, 0);
    // Wrapped: the buffer holds the last 12,800 of 25,600 samples.
    const TimingFigures wrapped = monotonicFigures(256'000'000, 25'600);
    EXPECT_EQ(wrapped.elapsedNs, 128'000'000);
    EXPECT_EQ(wrapped.oldestSampleNs, 128'000'000);
}

TEST(TimingFigures, TicksAreScaledToNanoseconds) {
    const Stamped run = stampsOf(12'800, [](std::uint64_t n) { return n * 3; });  // 3 ticks a sample
    const TimingFigures figures = timingFigures(run.stamps, run.start, run.end, 12'800, 2.5);
    EXPECT_EQ(figures.elapsedNs, 96'000);
    EXPECT_DOUBLE_EQ(figures.rateHz, 12'800 / 96e-6);
}

}  // namespace
}  // namespace korvalen
