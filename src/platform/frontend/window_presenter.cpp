/*
 * Turns the virtual screen's state into window frames in two stages. present() first decides
 * whether the texture is stale, because the picture changed or the cursor blinked, and lets
 * upload() refill it from the kept snapshot; draw() then scales that texture into the window. A
 * resized or exposed window needs only the second stage. The cursor is painted into the texture
 * itself, so each blink copies the whole snapshot again to put it in or take it out.
 */
#include "platform/frontend/window_presenter.h"

#include <algorithm>
#include <cstring>

#include "platform/frontend/screen_fit.h"
#include "platform/screen/display_mode.h"

namespace korvalen {

namespace {

// The adapter's cursor is on for 16 and off for 16 of its 70 frames a second.
constexpr std::chrono::milliseconds kBlinkPhase{229};
// An underline over the second and third scan lines from the bottom of the cell.
constexpr int kCursorLinesAboveBottom = 3;
constexpr int kCursorThickness = 2;
// The program writes its text in bright white, and so the cursor shows.
constexpr std::uint32_t kCursorRgb = kPalette[15];

// Whole phases since the start are counted and even ones are on: 0 to 228 ms is on, 229 to 457 ms
// is off, and 458 ms is on again.
[[nodiscard]] bool blinkIsOn(WindowPresenter::TimePoint start, WindowPresenter::TimePoint now) {
    return ((now - start) / kBlinkPhase) % 2 == 0;
}

}  // namespace

std::unique_ptr<WindowPresenter> WindowPresenter::create(SDL_Window* window, const VirtualScreen& screen,
                                                         std::string& error) {
    // Vsync paces the frames to the display where the driver offers it.
    SdlPtr<SDL_Renderer> renderer{SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC)};
    // A driver may refuse vsync, so any renderer is accepted before giving up.
    if (!renderer) renderer.reset(SDL_CreateRenderer(window, -1, 0));
    if (!renderer) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return nullptr;
    }
    return std::make_unique<WindowPresenter>(window, std::move(renderer), screen,
                                             std::chrono::steady_clock::now());
}

WindowPresenter::WindowPresenter(SDL_Window* window, SdlPtr<SDL_Renderer> renderer,
                                 const VirtualScreen& screen, TimePoint start)
    : window_(window), renderer_(std::move(renderer)), screen_(screen), blinkStart_(start) {}

bool WindowPresenter::present(TimePoint now) {
    // The title changes beside the picture and costs no frame of its own.
    if (screen_.status().takeTitleChange())
        SDL_SetWindowTitle(window_, screen_.status().takenTitle().c_str());
    // Taken before the snapshot: a change made while it is taken shows in the next frame.
    const bool pictureChanged = screen_.takeChanges() || pictureMissed_;
    // frame_ outlives the call, so a blink with no new picture can be uploaded without another
    // snapshot.
    if (pictureChanged) screen_.snapshotRgb(frame_);
    const bool cursorOn = frame_.cursorVisible && blinkIsOn(blinkStart_, now);
    if (pictureChanged || cursorOn != cursorShown_) {
        if (!upload(cursorOn)) {
            // takeChanges() has already consumed the change, so it is remembered here for the next
            // call. cursorShown_ and windowChanged_ stay as they were, which makes a failed blink
            // or redraw come up again too.
            pictureMissed_ = pictureChanged;
            return true;
        }
        pictureMissed_ = false;
        cursorShown_ = cursorOn;
    } else if (!windowChanged_) {
        return false;
    }
    draw();
    windowChanged_ = false;
    return true;
}

// The result lies strictly after now: 300 ms after the start is in phase 1, so the next edge is 2
// * 229 = 458 ms. A cursor just hidden but still in the texture also gets a time.
std::optional<WindowPresenter::TimePoint> WindowPresenter::nextBlink(TimePoint now) const {
    if (!frame_.cursorVisible && !cursorShown_) return std::nullopt;
    const auto phases = (now - blinkStart_) / kBlinkPhase + 1;
    return blinkStart_ + phases * kBlinkPhase;
}

bool WindowPresenter::fitTexture() {
    // The texture is made anew only when the frame size differs, as after a change of screen mode.
    if (texture_ && textureWidth_ == frame_.width && textureHeight_ == frame_.height) return true;
    texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                     frame_.width, frame_.height));
    if (!texture_) return false;
    SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest);
    textureWidth_ = frame_.width;
    textureHeight_ = frame_.height;
    return true;
}

bool WindowPresenter::upload(bool cursorOn) {
    if (frame_.width <= 0 || frame_.height <= 0 || !fitTexture()) return false;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_.get(), nullptr, &pixels, &pitch) != 0) return false;
    auto* bytes = static_cast<unsigned char*>(pixels);
    const auto rowBytes = static_cast<std::size_t>(frame_.width) * sizeof(std::uint32_t);
    // Rows are copied one at a time because the texture's pitch, in bytes, may be larger than a
    // row of pixels. Locked pixels need not hold the old contents, so every row is written.
    for (int y = 0; y < frame_.height; ++y) {
        std::memcpy(bytes + static_cast<std::ptrdiff_t>(y) * pitch,
                    frame_.rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(frame_.width),
                    rowBytes);
    }
    if (cursorOn) {
        const int top = std::max(0, frame_.cursorY + frame_.cellHeight - kCursorLinesAboveBottom);
        const int bottom = std::min(frame_.height, top + kCursorThickness);
        const int left = std::max(0, frame_.cursorX);
        const int right = std::min(frame_.width, frame_.cursorX + frame_.cellWidth);
        for (int y = top; y < bottom; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(bytes + static_cast<std::ptrdiff_t>(y) * pitch);
            // With the cursor beyond the right edge, right can fall below left; the max makes that
            // an empty fill.
            std::fill(row + left, row + std::max(left, right), kCursorRgb);
        }
    }
    SDL_UnlockTexture(texture_.get());
    return true;
}

void WindowPresenter::draw() {
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &outputWidth, &outputHeight);
    const PlacedRect placed = fitFourByThree({outputWidth, outputHeight});
    const SDL_Rect target{placed.x, placed.y, placed.width, placed.height};
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, SDL_ALPHA_OPAQUE);
    // Clearing paints the black bars, since the copy below covers only the placed rectangle.
    SDL_RenderClear(renderer_.get());
    SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &target);
    SDL_RenderPresent(renderer_.get());
}

}  // namespace korvalen
