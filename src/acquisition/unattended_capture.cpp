/*
 * Takes a D or Z capture into buffer 1 from a ready-made request, ending on a sample count or an
 * end request, and reports which of them stopped it.
 */
#include "acquisition/unattended_capture.h"

#include "acquisition/capture_progress.h"
#include "acquisition/detail/counted_stop.h"
#include "acquisition/manual_capture.h"
#include "acquisition/step_delay.h"
#include "acquisition/timed_capture.h"
#include "platform/console.h"
#include "platform/platform.h"
#include "shell/program_state.h"
#include "shell/status_title.h"

namespace korvalen {

CaptureStop captureUnattended(ProgramState& state, Platform& platform, const UnattendedCapture& request,
                              CaptureProgress& progress) {
    BufferRecord& record = state.buffer1;
    Console& console = platform.console;
    record.callsign.clear();
    record.comments.clear();
    record.samples.clear();
    state.captureIndex = 0;
    // Kept outside the branches because its reason is read after captureRing has returned.
    detail::CountedStop stop(platform.samples, request.samples, console.keyboard(), platform.captureClock,
                             progress);
    if (request.mode == UnattendedMode::kDelay) {
        const StepDelay delay(request.delayCount, platform.delayStepNs);
        detail::DelayPass pass(delay, platform.port, console.keyboard());
        captureRing(state, platform, pass, stop);
    } else {
        detail::PlainPass pass;
        captureRing(state, platform, pass, stop);
    }
    announceBuffer(state, console, 1);
    // markCapture rather than labelCapture, which would clear the screen and prompt for the texts;
    // false reads the time before the date, as D and Z do.
    markCapture(record, console, false);
    record.callsign = request.callsign;
    record.comments = request.comments;
    return stop.reason();
}

}  // namespace korvalen
