#include <string_view>

#include "acquisition/manual_capture.h"
#include "platform/console.h"
#include "shell/program_state.h"

namespace korvalen {

namespace {
constexpr std::string_view kCallsignPrompt = "                    CALLSIGN ";
constexpr std::string_view kCommentsPrompt = "                    FREQUENCY AND COMMENTS ";
// Five markers end at the stop position; below 4 they would leave the buffer,
// so they are moved up to cover slots 0..4 while stopIndex keeps its value.
constexpr float kLowestMarkerEnd = 4;
constexpr int kManualMarkers = 5;
}  // namespace

void markCapture(BufferRecord& record, Console& console, bool dateFirst) {
    // Two separate clock readings in a mode-dependent order: a capture
    // labelled across midnight pairs the two days differently in I and in D/Z.
    if (dateFirst) {
        record.captureDate = console.currentDate();
        record.captureTime = console.currentTime();
    } else {
        record.captureTime = console.currentTime();
        record.captureDate = console.currentDate();
    }

    float markerPosition = record.stopIndex;
    if (markerPosition < kLowestMarkerEnd) markerPosition = kLowestMarkerEnd;
    for (int marker = 0; marker < kManualMarkers; ++marker) {
        record.samples.at(markerPosition - static_cast<float>(marker)) = kMarkerValue;
    }
}

void labelCapture(ProgramState& state, Console& console, bool dateFirst) {
    BufferRecord& record = state.buffer1;
    markCapture(record, console, dateFirst);
    record.callsign.clear();
    record.comments.clear();
    console.clearScreen();
    console.printLine();
    console.printLine();
    console.printLine();
    record.callsign = console.promptText(kCallsignPrompt);
    console.printLine();
    record.comments = console.promptText(kCommentsPrompt);
}

}  // namespace korvalen
