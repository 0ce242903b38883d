#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

#include "acquisition/step_delay.h"

namespace korvalen {
namespace {

constexpr auto kNeverInterrupted = [] { return false; };

TEST(StepDelay, MakesOneStepForADelayNumberOfOneOrLess) {
    struct Case {
        std::int16_t delayCount;
        int steps;
    };
    const Case cases[] = {{-32768, 1}, {-1, 1}, {0, 1}, {1, 1}, {2, 2}, {640, 640}, {32767, 32767}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delayCount);
        EXPECT_EQ(stepsFor(c.delayCount), c.steps);
        // The counter really runs: its final value is the number of steps made.
        EXPECT_EQ(StepDelay(c.delayCount, 0).pause(kNeverInterrupted), static_cast<float>(c.steps));
    }
}

TEST(StepDelay, EachStepLastsAtLeastTheStepLength) {
    struct Case {
        std::int16_t delayCount;
        std::int64_t stepLengthNs;
        std::int64_t atLeastNs;
    };
    const Case cases[] = {
        {3, 2'000'000, 6'000'000}, {-7, 5'000'000, 5'000'000},  // one step however negative the number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delayCount);
        const auto start = std::chrono::steady_clock::now();
        static_cast<void>(StepDelay(c.delayCount, c.stepLengthNs).pause(kNeverInterrupted));
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::nanoseconds(c.atLeastNs));
    }
}

TEST(StepDelay, AnOverlongStepIsTakenAsOneSecondWithoutOverflow) {
    // 32767 steps of the largest step length would overflow the deadline.
    const StepDelay delay(1, INT64_MAX);
    const auto start = std::chrono::steady_clock::now();
    static_cast<void>(delay.pause(kNeverInterrupted));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::seconds(1));
    EXPECT_LT(elapsed, std::chrono::seconds(30));
}

// A pause of hours still ends soon after a Break or an end request; the
// counting before its deadline is made in full.
TEST(StepDelay, AnInterruptionCutsThePauseShort) {
    const StepDelay delay(32767, StepDelay::kMaxStepLengthNs);
    int asked = 0;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(delay.pause([&] { return ++asked == 3; }), 32767.0f);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_EQ(asked, 3);
}

}  // namespace
}  // namespace korvalen
