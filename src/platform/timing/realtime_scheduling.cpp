#include "platform/timing/realtime_scheduling.h"

#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace korvalen {

namespace {

// High enough to stay ahead of threaded interrupt handlers (50 by default),
// below the kernel's own watchdog and migration threads (99).
constexpr int kCapturePriority = 50;
constexpr unsigned kCapIpcLock = 14;

[[nodiscard]] bool hasEffectiveCapability(unsigned capability) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("CapEff:", 0) != 0) continue;
        const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
        return ((mask >> capability) & 1u) != 0;
    }
    return false;
}

[[nodiscard]] int setFifo(int priority) {
    const sched_param parameters{priority};
    return pthread_setschedparam(pthread_self(), SCHED_FIFO, &parameters);
}

// The policy a thread had, to give it back: the user may have started the
// program under chrt or with SCHED_BATCH or SCHED_IDLE, and leaving a capture
// must not make that SCHED_OTHER.
class ThreadPolicy {
public:
    ThreadPolicy() { (void)pthread_getschedparam(pthread_self(), &policy_, &parameters_); }
    void restore() const { (void)pthread_setschedparam(pthread_self(), policy_, &parameters_); }

private:
    int policy_ = SCHED_OTHER;
    sched_param parameters_{};
};

// The priority this process may use, found by trying: any with CAP_SYS_NICE,
// else up to the rtprio limit. 0 when none is permitted.
[[nodiscard]] int permittedPriority() {
    const ThreadPolicy own;
    int priority = kCapturePriority;
    if (setFifo(priority) != 0) {
        rlimit limit{};
        if (getrlimit(RLIMIT_RTPRIO, &limit) != 0 || limit.rlim_cur == 0) return 0;
        priority = static_cast<int>(std::min<rlim_t>(limit.rlim_cur, kCapturePriority));
        if (setFifo(priority) != 0) return 0;
    }
    own.restore();
    return priority;
}

// Everything mapped now and later where the memlock limit allows it (or the
// capability lifts it): MCL_FUTURE locks every later mapping as it is made,
// the capture buffers included, so nothing is left to do. Else what is
// mapped now, so that later allocations never fail for the lock's sake; the
// first capture then locks again what is mapped by then (kAtFirstCapture).
[[nodiscard]] std::string lockMemory(MemoryLock& lock) {
    rlimit limit{};
    const bool unlimited = (getrlimit(RLIMIT_MEMLOCK, &limit) == 0 && limit.rlim_cur == RLIM_INFINITY) ||
                           hasEffectiveCapability(kCapIpcLock);
    lock = MemoryLock::kDone;
    if (mlockall(unlimited ? MCL_CURRENT | MCL_FUTURE : MCL_CURRENT) == 0) {
        if (!unlimited) lock = MemoryLock::kAtFirstCapture;
        return {};
    }
    return std::string("--realtime: memory not locked (mlockall: ") + std::strerror(errno) +
           "; raise the memlock limit, see README); capturing in real time without it";
}

[[nodiscard]] int highestCpu(const cpu_set_t& cpus) {
    for (int cpu = CPU_SETSIZE - 1; cpu >= 0; --cpu) {
        if (CPU_ISSET(cpu, &cpus)) return cpu;
    }
    return 0;
}

class RealtimeScheduling final : public CaptureScheduling {
public:
    RealtimeScheduling(int cpu, int priority, MemoryLock lock)
        : cpu_(cpu), priority_(priority), lock_(lock) {}

    void enterCapture() override {
        if (!pinned_) {
            // The logic thread stays on its CPU from its first capture on.
            cpu_set_t own;
            CPU_ZERO(&own);
            CPU_SET(cpu_, &own);
            (void)sched_setaffinity(0, sizeof own, &own);
            pinned_ = true;
        }
        if (lock_ == MemoryLock::kAtFirstCapture) {
            // The buffers and everything the program made since start-up are
            // mapped now. Over the memlock limit this locks nothing more, and
            // what start-up locked stays locked.
            (void)mlockall(MCL_CURRENT);
            lock_ = MemoryLock::kDone;
        }
        // A scope inside another (none today) must not take the real-time
        // class for the thread's own.
        if (depth_++ > 0) return;
        ordinary_ = ThreadPolicy();
        (void)setFifo(priority_);
    }

    void leaveCapture() override {
        if (--depth_ == 0) ordinary_.restore();
    }

private:
    int cpu_;
    int priority_;
    MemoryLock lock_;
    bool pinned_ = false;
    int depth_ = 0;
    ThreadPolicy ordinary_;
};

}  // namespace

RealtimeSetup setUpRealtime(bool windowOnThisThread) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < 2) {
        throw std::invalid_argument(
            "--realtime: this machine gives the program one CPU, and a real-time capture would take it from "
            "everything else until the capture ends");
    }
    RealtimeSetup setup;
    const int priority = permittedPriority();
    if (priority == 0) {
        setup.notices.emplace_back(
            "--realtime: real-time scheduling is not permitted (it needs CAP_SYS_NICE or an rtprio limit, "
            "see README); capturing without it");
        return setup;
    }
    MemoryLock lock = MemoryLock::kDone;
    if (std::string failure = lockMemory(lock); !failure.empty()) setup.notices.push_back(std::move(failure));

    const int logicCpu = highestCpu(allowed);
    if (windowOnThisThread) {
        cpu_set_t others = allowed;
        CPU_CLR(logicCpu, &others);
        (void)sched_setaffinity(0, sizeof others, &others);
    }
    setup.scheduling = realtimeCaptureScheduling(logicCpu, priority, lock);
    return setup;
}

std::unique_ptr<CaptureScheduling> realtimeCaptureScheduling(int cpu, int priority, MemoryLock lock) {
    return std::make_unique<RealtimeScheduling>(cpu, priority, lock);
}

}  // namespace korvalen
