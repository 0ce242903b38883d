#pragma once
// --realtime: while a capture runs, the logic thread is in the kernel's
// SCHED_FIFO class, so that no ordinary task pre-empts it in the middle of a
// capture; it runs on a CPU of its own, which the window's thread keeps off,
// so that the window stays alive beside it; and the program's memory is
// locked (mlockall), so that no page fault stalls a sample.
//
// Between captures the thread is ordinary again: the menu, the views and the
// prompts gain nothing from the real-time class. A capture that runs for more
// than a second still leaves other tasks the kernel's reserve
// (kernel.sched_rt_runtime_us, 50 ms of each second by default).

#include <memory>
#include <string>
#include <vector>

#include "platform/timing/capture_scheduling.h"

namespace korvalen {

struct RealtimeSetup {
    // nullptr when real-time scheduling is not permitted: the program runs without it.
    std::unique_ptr<CaptureScheduling> scheduling;
    std::vector<std::string> notices;  // one line each, for stderr
};

// Called on the thread that will run the window, if any, before the logic
// thread starts. Throws std::invalid_argument with one line when only one CPU
// is available, where a real-time capture would leave the window, the
// terminal and every other task none.
[[nodiscard]] RealtimeSetup setUpRealtime(bool windowOnThisThread);

// Whether the first capture has memory to lock: start-up locks what is mapped
// then, and only with MCL_FUTURE (no memlock limit) what comes after.
enum class MemoryLock {
    kDone = 0,
    kAtFirstCapture,
};

// The scheduling of each capture under --realtime: the thread pinned to `cpu`
// from its first capture on, in SCHED_FIFO at `priority` while the capture
// runs, and back in its own policy (whatever it was: SCHED_OTHER, or what
// chrt gave the program) after it. Every exit from a capture, an error or the
// end of the program included, leaves it through CaptureScope; a process
// killed in the middle takes its threads' policies with it.
[[nodiscard]] std::unique_ptr<CaptureScheduling> realtimeCaptureScheduling(int cpu, int priority,
                                                                           MemoryLock lock);

}  // namespace korvalen
