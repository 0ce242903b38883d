#include "export/png_writer.h"

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "display/trace_page.h"
#include "display/trace_view.h"
#include "export/export_error.h"
#include "export/ordered_capture.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/input/keyboard.h"
#include "platform/screen/display_mode.h"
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

// The picture is stored with a palette of the colours it shows (a handful of
// the sixteen): a third of the bytes of RGB to filter and compress.
class IndexedPicture {
public:
    IndexedPicture(int width, int height) : width_(width), height_(height) {
        pixels_.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    }

    void appendScreen(const VirtualScreen& screen) {
        screen.snapshotRgb(frame_);
        for (const std::uint32_t colour : frame_.rgb) pixels_.push_back(indexOf(colour));
    }

    [[nodiscard]] std::string encode() const {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = static_cast<png_uint_32>(width_);
        image.height = static_cast<png_uint_32>(height_);
        image.format = PNG_FORMAT_RGB_COLORMAP;
        image.colormap_entries = static_cast<png_uint_32>(colours_.size());
        std::vector<std::uint8_t> colormap;
        for (const std::uint32_t colour : colours_) {
            colormap.push_back(static_cast<std::uint8_t>(colour >> 16));
            colormap.push_back(static_cast<std::uint8_t>(colour >> 8));
            colormap.push_back(static_cast<std::uint8_t>(colour));
        }
        png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
        std::string bytes(size, '\0');
        const bool written = png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels_.data(), 0,
                                                       colormap.data()) != 0;
        const std::string message = image.message;
        png_image_free(&image);
        if (!written) throw ExportError("cannot encode the picture: " + message);
        bytes.resize(size);
        return bytes;
    }

private:
    // Most pixels have the colour of the one before them.
    [[nodiscard]] std::uint8_t indexOf(std::uint32_t colour) {
        if (colours_.empty() || colours_[lastIndex_] != colour) {
            auto known = std::find(colours_.begin(), colours_.end(), colour);
            if (known == colours_.end()) known = colours_.insert(known, colour);
            lastIndex_ = static_cast<std::uint8_t>(known - colours_.begin());
        }
        return lastIndex_;
    }

    int width_ = 0;
    int height_ = 0;
    VirtualScreen::Frame frame_;
    std::vector<std::uint32_t> colours_;  // at most the sixteen of the palette
    std::vector<std::uint8_t> pixels_;
    std::uint8_t lastIndex_ = 0;
};

}  // namespace

std::string pngFile(const OrderedCapture& capture) {
    const auto page = std::make_unique<PageScreen>();
    page->screen.setScreenMode(kTraceMode.number);
    page->screen.setBackground(kMenuBackground);
    const SampleBuffer samples = drawableSamples(capture.record().samples);

    IndexedPicture picture(kTraceMode.width, kTraceMode.height * kPngPages);
    auto index = static_cast<std::int16_t>(capture.firstSlot());
    for (int number = 0; number < kPngPages; ++number) {
        page->console.clearScreen();
        drawTracePage(page->console, samples, index, kRate, kWrapAfter);
        printTraceHeader(page->console, capture.record());
        picture.appendScreen(page->screen);
    }
    return picture.encode();
}

}  // namespace korvalen
