/*
 * Runs the three menu captures that fill buffer 1 until a key is pressed, then has each one
 * labelled. A command prepares the screen and the buffer, picks the pass that goes with the
 * sampling, and calls sampleUntilKey, which samples through captureRing and then updates the
 * title. labelCapture comes last, because its markers are placed from the stop position.
 */
#include "acquisition/manual_capture.h"

#include <string_view>

#include "acquisition/detail/manual_sampling_loop.h"
#include "acquisition/step_delay.h"
#include "acquisition/timed_capture.h"
#include "platform/console.h"
#include "platform/platform.h"
#include "shell/program_state.h"
#include "shell/status_title.h"

namespace korvalen {

namespace {

constexpr std::string_view kDataBeingTaken = "                          DATA BEING TAKEN";
constexpr std::string_view kPressAnyKey = "                     PRESS ANY KEY TO STOP INPUT";
constexpr std::string_view kDelayPrompt = "    ENTER DELAY NUMBER: ";

void showDataBeingTaken(Console& console) {
    console.printLine();
    console.printLine();
    console.printLine(kDataBeingTaken);
    console.printLine(kPressAnyKey);
}

void clearLabelTexts(BufferRecord& record) {
    record.callsign.clear();
    record.comments.clear();
}

// Runs the ring from the current captureIndex until a key, and shows the
// capture's figures in the title while it is labelled.
template <class Pass>
void sampleUntilKey(ProgramState& state, Platform& platform, Pass& pass) {
    Console& console = platform.console;
    // An empty text from pollKey means no key yet, so a long capture keeps going round the ring
    // and overwrites its oldest samples.
    captureRing(state, platform, pass, [&console] { return !console.pollKey().empty(); });
    announceBuffer(state, console, 1);
}

}  // namespace

void captureWithDisplay(ProgramState& state, Platform& platform) {
    state.captureIndex = 0;
    state.buffer1.samples.clear();
    platform.console.clearScreen();
    state.captureIndex = 0;
    detail::LiveTracePass pass(platform.console);
    sampleUntilKey(state, platform, pass);
    labelCapture(state, platform.console, true);
}

void captureNoDisplay(ProgramState& state, Platform& platform) {
    Console& console = platform.console;
    console.clearScreen();
    // Cleared before sampling, so a capture that ends in a port error does not keep the previous
    // label.
    clearLabelTexts(state.buffer1);
    showDataBeingTaken(console);
    state.buffer1.samples.clear();
    // The timing figures count samples from slot 0, so the index must be back there before
    // captureRing starts.
    state.captureIndex = 0;
    detail::PlainPass pass;
    sampleUntilKey(state, platform, pass);
    labelCapture(state, console, false);
}

void captureWithDelay(ProgramState& state, Platform& platform) {
    Console& console = platform.console;
    console.clearScreen();
    clearLabelTexts(state.buffer1);
    console.printLine();
    console.printLine();
    // No question mark here, unlike every other prompt; an empty answer is 0.
    const std::int16_t delayCount = console.promptInt16(kDelayPrompt, false);
    console.clearScreen();
    showDataBeingTaken(console);
    state.buffer1.samples.clear();
    state.captureIndex = 0;
    // At the default step of 1000 ns, an answer of 500 pauses 0.5 ms per sample, and 0 still makes
    // one step of 1 us.
    const StepDelay delay(delayCount, platform.delayStepNs);
    detail::DelayPass pass(delay, platform.port, console.keyboard());
    sampleUntilKey(state, platform, pass);
    labelCapture(state, console, false);
}

}  // namespace korvalen
