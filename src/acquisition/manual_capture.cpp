#include "acquisition/manual_capture.h"

#include <string_view>

#include "acquisition/detail/manual_sampling_loop.h"
#include "acquisition/port_sampler.h"
#include "acquisition/step_delay.h"
#include "platform/console.h"
#include "platform/platform.h"
#include "platform/port/port_dispatch.h"
#include "shell/program_state.h"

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

// Runs the ring from the current captureIndex until a key; the sampler is
// made here, right before the first sample, because a base past FFFDh is
// refused (error 6) at that moment and not before.
template <class Pass>
void sampleUntilKey(ProgramState& state, Platform& platform, Pass& pass) {
    Console& console = platform.console;
    withConcretePort(platform.port, [&](auto& port) {
        PortSampler sampler(port, state.portBase, state.dataIdleValue, platform.samples);
        detail::sampleRing(sampler, state.buffer1.samples, state.captureIndex, state.buffer1.stopIndex, pass,
                           [&console] { return !console.pollKey().empty(); });
    });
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
    clearLabelTexts(state.buffer1);
    showDataBeingTaken(console);
    state.buffer1.samples.clear();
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
    const StepDelay delay(delayCount, platform.delayStepNs);
    detail::DelayPass pass(delay);
    sampleUntilKey(state, platform, pass);
    labelCapture(state, console, false);
}

}  // namespace korvalen
