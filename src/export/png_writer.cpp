#include "export/png_writer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "display/trace_page.h"
#include "display/trace_view.h"
#include "export/ordered_capture.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/input/keyboard.h"
#include "platform/screen/display_mode.h"
#include "platform/screen/png_encoder.h"
#include "platform/screen/virtual_screen.h"

namespace korvalen {

namespace {

constexpr DisplayMode kTraceMode = kMode9;
// The view draws over the background the main menu has set.
constexpr int kMenuBackground = 1;
constexpr float kRate = 1;
// Pages go round the 12,800 captured slots, not on to slot 12800.
constexpr int kWrapAfter = kCaptureLength - 1;

// A screen of its own to draw pages on; the console wants a keyboard and a
// clock, which drawing never reads.
struct PageScreen {
    VirtualScreen screen;
    Keyboard keyboard;
    FixedClock clock{LocalTime{}};
    Console console{screen, keyboard, clock};
};

// A dot above row 0 or below the last row is not drawn. Values beyond that
// (a hand-edited file may hold up to 32767) are moved to just off the screen:
// the picture stays the same, and the view's 16-bit row arithmetic, which
// would stop the view with Overflow, cannot overflow here.
[[nodiscard]] SampleBuffer drawableSamples(const SampleBuffer& samples) {
    constexpr int kAbove = -kSampleRowOffset - 1;
    constexpr int kBelow = kTraceMode.height - kSampleRowOffset;
    SampleBuffer drawable;
    for (int slot = 0; slot < kBufferSlots; ++slot) {
        drawable[slot] = static_cast<std::int16_t>(std::clamp<int>(samples[slot], kAbove, kBelow));
    }
    return drawable;
}

}  // namespace

std::string pngFile(const OrderedCapture& capture) {
    const auto page = std::make_unique<PageScreen>();
    page->screen.setScreenMode(kTraceMode.number);
    page->screen.setBackground(kMenuBackground);
    const SampleBuffer samples = drawableSamples(capture.record().samples);

    // The pages stacked as palette indices, a third of the bytes of RGB to compress.
    PngEncoder picture(kTraceMode.width, kTraceMode.height * kPngPages, PngColours::kIndexed,
                       page->screen.shownPalette());
    auto index = static_cast<std::int16_t>(capture.firstSlot());
    for (int number = 0; number < kPngPages; ++number) {
        page->console.clearScreen();
        drawTracePage(page->console, samples, index, kRate, kWrapAfter);
        printTraceHeader(page->console, capture.record());
        picture.addRows(kTraceMode.height, [&](std::uint8_t* rows, std::size_t stride) {
            page->screen.readPackedIndices(0, kTraceMode.height, rows, stride);
        });
    }
    return picture.finish();
}

}  // namespace korvalen
