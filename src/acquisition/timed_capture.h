#pragma once
// The sampling of every capture of buffer 1 with its timing and its
// scheduling, apart from the screens and prompts that the menu's commands put
// around it, so that a capture can also be run without the menu.
//
// The buffer's old timing goes first: a capture that fails part-way (a slot
// out of range, a port error) leaves samples that no timing describes.

#include "acquisition/capture_timer.h"
#include "acquisition/detail/auto_sampling_loop.h"
#include "acquisition/detail/manual_sampling_loop.h"
#include "acquisition/port_sampler.h"
#include "platform/platform.h"
#include "platform/port/port_dispatch.h"
#include "platform/timing/capture_scheduling.h"
#include "shell/program_state.h"

namespace korvalen {

// Round the ring from captureIndex until `stop()` is true (I, D, Z). The
// sampler is made right before the first sample, because a base past FFFDh is
// refused (error 6) at that moment and not before.
template <class Pass, class Stop>
void captureRing(ProgramState& state, Platform& platform, Pass& pass, Stop&& stop) {
    BufferRecord& record = state.buffer1;
    record.timing.reset();
    CaptureTimer timer(platform);
    withConcretePort(platform.port, [&](auto& port) {
        PortSampler sampler(port, state.portBase, state.dataIdleValue, platform.samples);
        const CaptureScope scheduled(platform.scheduling);
        timer.start();
        detail::sampleRing(sampler, record.samples, state.captureIndex, record.stopIndex, pass, stop,
                           timer.stamper());
        record.timing = timer.finish();
    });
}

// The 12,800 samples of one cycle of the automatic capture, into slots 0..12799.
// The scheduling is the caller's, for the whole run of cycles.
inline void captureFill(ProgramState& state, Platform& platform) {
    BufferRecord& record = state.buffer1;
    record.timing.reset();
    CaptureTimer timer(platform);
    withConcretePort(platform.port, [&](auto& port) {
        PortSampler sampler(port, state.portBase, state.dataIdleValue, platform.samples);
        timer.start();
        detail::fillCapture(sampler, record.samples, state.captureIndex, timer.stamper());
        record.timing = timer.finish();
    });
}

}  // namespace korvalen
