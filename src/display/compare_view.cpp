#include "display/compare_view.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "display/rate_prompt.h"
#include "display/trace_arithmetic.h"
#include "display/trace_page.h"
#include "display/view_title.h"
#include "platform/console.h"
#include "platform/platform.h"
#include "shell/program_state.h"

namespace korvalen {

namespace {

constexpr int kRatePromptBlankLines = 1;
// Mode 9 again would change nothing; passing through mode 12 makes it a real
// change of mode, which drops the viewport and the window and resets the colours.
constexpr int kPassThroughMode = 12;
constexpr int kViewMode = 9;

enum class HalfExit { kLeave, kSwitch };

// What each half showed last, for the title.
struct ShownPages {
    PageSlots upper;
    std::optional<PageSlots> lower;
};

void setViewport(Console& console, const PixelRect& half) {
    console.setViewport(half.x1, half.y1, half.x2, half.y2);
}

// Pages through one half until M, m, C or c. The clear fills only the half.
template <class ShowTitle>
[[nodiscard]] HalfExit pageThroughHalf(Console& console, const SampleBuffer& samples, std::int16_t& index,
                                       float rate, ShowTitle&& showTitle) {
    for (;;) {
        console.clearScreen();
        showTitle(drawTracePage(console, samples, index, rate, kCompareWrapAfter));
        const Key key = console.waitKey();
        if (isLeaveKey(key)) return HalfExit::kLeave;
        if (key.is("C") || key.is("c")) return HalfExit::kSwitch;
        index = indexAfterKey(index, key, rate);
    }
}

void runHalves(Console& console, const ProgramState& state, std::int16_t& upperIndex,
               std::int16_t& lowerIndex, float rate) {
    ShownPages shown;
    const auto showUpper = [&](const PageSlots& slots) {
        shown.upper = slots;
        console.setTitle(compareViewTitle(shown.upper, shown.lower, rate));
    };
    const auto showLower = [&](const PageSlots& slots) {
        shown.lower = slots;
        console.setTitle(compareViewTitle(shown.upper, shown.lower, rate));
    };
    for (;;) {
        upperIndex = std::max(upperIndex, std::int16_t{0});
        console.setWindow(kCompareWindow.x1, kCompareWindow.y1, kCompareWindow.x2, kCompareWindow.y2);
        setViewport(console, kUpperHalf);
        if (pageThroughHalf(console, state.buffer1.samples, upperIndex, rate, showUpper) ==
            HalfExit::kLeave) {
            return;
        }
        lowerIndex = indexAfterSwitch(lowerIndex, rate);

        // The window stays and is mapped anew onto the lower half.
        setViewport(console, kLowerHalf);
        lowerIndex = std::max(lowerIndex, std::int16_t{0});
        if (pageThroughHalf(console, state.buffer2.samples, lowerIndex, rate, showLower) ==
            HalfExit::kLeave) {
            return;
        }
        upperIndex = indexAfterSwitch(upperIndex, rate);
    }
}

}  // namespace

void compareBuffers(ProgramState& state, Platform& platform) {
    Console& console = platform.console;
    // Buffer 2's index is taken before the prompt and stays unclamped until the
    // lower half is first shown, one hand-over step later.
    std::int16_t lowerIndex = firstPageIndex(state.buffer2.stopIndex);
    const float rate = promptSampleRate(console, kRatePromptBlankLines);
    std::int16_t upperIndex = firstPageIndex(state.buffer1.stopIndex);
    runHalves(console, state, upperIndex, lowerIndex, rate);
    console.setScreenMode(kPassThroughMode);
    console.setScreenMode(kViewMode);
}

}  // namespace korvalen
