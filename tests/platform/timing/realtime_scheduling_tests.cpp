#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <thread>

#include "platform/timing/realtime_scheduling.h"

namespace korvalen {
namespace {

[[nodiscard]] int policyOfThisThread() {
    int policy = -1;
    sched_param parameters{};
    (void)pthread_getschedparam(pthread_self(), &policy, &parameters);
    return policy;
}

// A program started as `chrt --batch 0 korvalen --realtime` is a batch job
// again between captures, not an ordinary one. On a thread of its own, which
// keeps the pinning to one CPU away from the other tests.
TEST(RealtimeScheduling, EachCaptureIsFifoAndGivesTheThreadBackItsOwnPolicy) {
    int during = -1;
    int after = -1;
    int afterNested = -1;
    std::thread([&] {
        const sched_param batch{0};
        ASSERT_EQ(pthread_setschedparam(pthread_self(), SCHED_BATCH, &batch), 0);
        const auto scheduling = realtimeCaptureScheduling(sched_getcpu(), 1, MemoryLock::kDone);
        scheduling->enterCapture();
        during = policyOfThisThread();
        scheduling->enterCapture();
        scheduling->leaveCapture();
        afterNested = policyOfThisThread();
        scheduling->leaveCapture();
        after = policyOfThisThread();
    }).join();
    if (during != SCHED_FIFO) GTEST_SKIP() << "real-time scheduling is not permitted here";
    EXPECT_EQ(afterNested, SCHED_FIFO) << "a scope inside another leaves the class to the outer one";
    EXPECT_EQ(after, SCHED_BATCH);
}

}  // namespace
}  // namespace korvalen
