#pragma once
// Shows the virtual screen in the window: a streaming texture of the mode's
// size, refilled from the screen's snapshot only when the picture changed,
// scaled into the window's 4:3 rectangle with black bars around it, and the
// blinking text cursor drawn over it (the cursor is the presenter's, as on
// the adapter, not part of the picture). The screen's status line goes into
// the window's title.
//
// Scaling is nearest neighbour: every dot of the screen stays one sharp block
// of window pixels, as the traces and the font were drawn to be seen.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/frontend/window_sdl.h"
#include "platform/screen/virtual_screen.h"

namespace korvalen {

class WindowPresenter {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // nullptr and the reason in `error` when the window gets no renderer.
    [[nodiscard]] static std::unique_ptr<WindowPresenter> create(SDL_Window* window,
                                                                 const VirtualScreen& screen,
                                                                 std::string& error);

    // Draws and presents a frame when the picture, the cursor's blink or the
    // window changed since the last one, and says whether it did (or tried);
    // otherwise it costs little more than asking the screen whether it changed.
    bool present(TimePoint now);
    // The window was resized, exposed or switched to full screen.
    void invalidate() { windowChanged_ = true; }
    // Whether the next present() has something to show, without showing it.
    [[nodiscard]] bool pending() const {
        return screen_.hasChanges() || pictureMissed_ || windowChanged_ || screen_.status().hasTitleChange();
    }
    // When the cursor next blinks on or off; nullopt when no cursor shows
    // (no line is being typed), so that nothing needs a frame.
    [[nodiscard]] std::optional<TimePoint> nextBlink(TimePoint now) const;

    // For create(), which makes the renderer.
    WindowPresenter(SDL_Window* window, SdlPtr<SDL_Renderer> renderer, const VirtualScreen& screen,
                    TimePoint start);

private:
    [[nodiscard]] bool upload(bool cursorOn);
    [[nodiscard]] bool fitTexture();
    void draw();

    SDL_Window* window_;
    SdlPtr<SDL_Renderer> renderer_;
    SdlPtr<SDL_Texture> texture_;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    const VirtualScreen& screen_;
    VirtualScreen::Frame frame_;
    bool pictureMissed_ = false;  // a changed picture that could not be uploaded yet
    bool cursorShown_ = false;
    bool windowChanged_ = true;
    TimePoint blinkStart_;
};

}  // namespace korvalen
