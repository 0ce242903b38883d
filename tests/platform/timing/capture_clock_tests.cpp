/*
 * Checks how a capture's tick counter is held against CLOCK_MONOTONIC. measuredSpan is fed made-up
 * readings, so its decisions can be tested without waiting, while the second test runs a real
 * clock whose source is switched between two spans.
 */
#include <gtest/gtest.h>
#include <time.h>

#include <cstdint>
#include <optional>

#include "platform/timing/capture_clock.h"

namespace korvalen {
namespace {

TEST(CaptureClock, ASpanIsTrustedOnlyWhileItsTicksAgreeWithTheMonotonicClock) {
    // A counter of 2.5 ticks a nanosecond, 0.4 ns a tick.
    constexpr double kNominal = 0.4;
    const ClockReading begin{1'000'000, 5'000};
    struct Case {
        const char* what;
        ClockReading end;
        std::optional<double> nsPerTick;
    };
    const std::optional<double> untrusted;
    // The long capture gives 100,000,000 ns / 250,100,000 ticks = 0.39984 ns, close to the nominal
    // 0.4. After the suspend the ticks claim 5.1 s against 0.1 s, and the faster counter claims
    // 103 ms against 100 ms. After the reset the end lies below the start, where an unsigned
    // difference would wrap to a huge count.
    const Case cases[] = {
        {"a long capture measures its own tick", {1'000'000 + 250'100'000, 5'000 + 100'000'000}, 0.39984006},
        {"a short one takes the nominal", {1'000'000 + 2'500, 5'000 + 1'000}, kNominal},
        {"a suspend the counter counted through: 5 s more ticks",
         {1'000'000 + 12'750'000'000, 5'000 + 100'000'000},
         untrusted},
        {"a counter reset on resume", {400, 5'000 + 100'000'000}, untrusted},
        {"another host's counter, 3 % faster", {1'000'000 + 257'500'000, 5'000 + 100'000'000}, untrusted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ClockSpan span = measuredSpan(begin, c.end, kNominal);
        // The monotonic length is reported even when the ticks are not trusted.
        EXPECT_EQ(span.monotonicNs, c.end.monotonicNs - begin.monotonicNs);
        ASSERT_EQ(span.nanosecondsPerTick.has_value(), c.nsPerTick.has_value());
        if (c.nsPerTick) {
            // The tolerance is far finer than the gap between 0.39984 and 0.4, so the nominal
            // value cannot pass for a measured one.
            EXPECT_NEAR(*span.nanosecondsPerTick, *c.nsPerTick, 1e-8);
        }
    }
}

std::int64_t monotonicNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

TEST(CaptureClock, TheKernelsClockSourceIsAskedAgainAtEveryCapture) {
    bool kernelUsesCounter = true;
    // The callback reads the local flag by reference, so changing it takes effect at the next
    // beginSpan.
    const auto clock = makeCaptureClock([&] { return kernelUsesCounter; });
    (void)clock->beginSpan();
    // The kernel gave up on the counter: the next capture counts in CLOCK_MONOTONIC's nanoseconds.
    kernelUsesCounter = false;
    const ClockReading begin = clock->beginSpan();
    EXPECT_EQ(clock->nanosecondsPerTick(), 1.0);
    EXPECT_EQ(begin.ticks, static_cast<std::uint64_t>(begin.monotonicNs));
    // The two clocks are read one after the other; 1e6 allows a millisecond between the readings.
    EXPECT_NEAR(static_cast<double>(clock->ticks()), static_cast<double>(monotonicNow()), 1e6);
    const ClockSpan span = clock->endSpan(begin);
    ASSERT_TRUE(span.nanosecondsPerTick);
    EXPECT_EQ(*span.nanosecondsPerTick, 1.0);
}

}  // namespace
}  // namespace korvalen
