#include "display/trace_view.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "display/rate_prompt.h"
#include "display/trace_arithmetic.h"
#include "display/trace_page.h"
#include "display/view_title.h"
#include "platform/console.h"
#include "platform/platform.h"
#include "shell/program_state.h"

namespace korvalen {

namespace {

constexpr int kRatePromptBlankLines = 3;
// An index that reaches the buffer's length after a page has run off its end.
constexpr int kEndOfBuffer = kCaptureLength;

}  // namespace

void printTraceHeader(Console& console, const BufferRecord& buffer) {
    // In pieces: a loaded label may be megabytes long, and is not copied for it.
    console.printText(buffer.captureDate);
    console.printText("    ");
    console.printLine(buffer.callsign);
    console.printText(buffer.captureTime);
    console.printText("      ");
    console.printLine(buffer.comments);
}

void viewBuffer(Console& console, const BufferRecord& buffer, int wrapAfter, int bufferNumber) {
    std::int16_t index = std::max(firstPageIndex(buffer.stopIndex), std::int16_t{0});
    const float rate = promptSampleRate(console, kRatePromptBlankLines);
    for (;;) {
        console.clearScreen();
        const PageSlots shown = drawTracePage(console, buffer.samples, index, rate, wrapAfter);
        printTraceHeader(console, buffer);
        console.setTitle(traceViewTitle(bufferNumber, shown, rate));
        // Keys typed while the page was drawn are taken one per page, in order.
        const Key key = console.waitKey();
        if (isLeaveKey(key)) return;
        index = indexAfterKey(index, key, rate);
        if (index >= kEndOfBuffer) return;
    }
}

void viewBuffer1(ProgramState& state, Platform& platform) {
    viewBuffer(platform.console, state.buffer1, kBuffer1WrapAfter, 1);
}

void viewBuffer2(ProgramState& state, Platform& platform) {
    viewBuffer(platform.console, state.buffer2, kBuffer2WrapAfter, 2);
}

}  // namespace korvalen
