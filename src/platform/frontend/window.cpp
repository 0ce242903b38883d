#include "platform/frontend/window.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <optional>
#include <thread>
#include <type_traits>

#include "platform/frontend/key_forwarder.h"
#include "platform/frontend/key_translation.h"
#include "platform/frontend/screen_fit.h"
#include "platform/frontend/typed_text.h"
#include "platform/frontend/video_drivers.h"
#include "platform/frontend/window_keys.h"
#include "platform/frontend/window_presenter.h"
#include "platform/frontend/window_sdl.h"
#include "platform/input/keyboard.h"
#include "platform/modules/module_loader.h"
#include "platform/screen/virtual_screen.h"

namespace korvalen {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Tests fix the window's size, so that its picture can be compared pixel for pixel.
constexpr const char* kSizeVariable = "KORVALEN_WINDOW_SIZE";
constexpr int kFallbackRefreshHz = 60;
constexpr std::chrono::nanoseconds kOneSecond = std::chrono::seconds(1);
constexpr PixelSize kMinimumSize{320, 240};

// SDL's video for as long as the frontend lives; released after the window.
class SdlVideo {
public:
    explicit SdlVideo(const DisplayEnvironment& environment) : started_(start(environment)) {}
    ~SdlVideo() { SDL_Quit(); }
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;
    [[nodiscard]] bool started() const { return started_; }

private:
    [[nodiscard]] static bool start(const DisplayEnvironment& environment) {
        const std::string drivers = videoDriverList(environment);
        if (!drivers.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
        return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }

    bool started_ = false;
};

class WindowFrontend final : public Frontend, private KeyWaitListener, private ScreenChangeListener {
public:
    WindowFrontend(VirtualScreen& screen, Keyboard& keyboard)
        : screen_(screen), keyboard_(keyboard), video_(environment_) {}

    // False and the reason in `error` when there is no display to open the window on.
    [[nodiscard]] bool open(std::optional<PixelSize> size, std::string& error);
    [[nodiscard]] int run(const std::function<int()>& logic) override;

private:
    void serveUntil(const std::atomic<bool>& logicFinished);
    [[nodiscard]] std::optional<SteadyClock::time_point> wakeTime(bool logicWaits,
                                                                  SteadyClock::time_point nextFrame,
                                                                  SteadyClock::time_point now) const;
    void takeEvents(std::optional<SteadyClock::time_point> until);
    void onKeyWait() override { wake(); }
    void onScreenChange() override { wake(); }
    void wake() const;
    void handle(const SDL_Event& event);
    void pressKey(const SDL_KeyboardEvent& event);
    void typeText(const char* utf8);
    void closeRequested();
    void toggleFullScreen();

    VirtualScreen& screen_;
    Keyboard& keyboard_;
    const DisplayEnvironment environment_ = displayEnvironment();
    SdlVideo video_;
    SdlPtr<SDL_Window> window_;
    std::unique_ptr<WindowPresenter> presenter_;
    KeyForwarder forwarder_;
    // Whether the text of the last key press reaches the program (not under Ctrl or Alt).
    bool textAccepted_ = true;
    std::chrono::nanoseconds framePeriod_ = kOneSecond / kFallbackRefreshHz;
    // An event of the program's own that only ends the main thread's wait.
    Uint32 wakeEvent_ = 0;
};

bool WindowFrontend::open(std::optional<PixelSize> size, std::string& error) {
    if (!video_.started()) {
        if (!environment_.userNamedDrivers && !environment_.x11 && !environment_.wayland) {
            error = "cannot open a window: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        } else {
            error = std::string("cannot open a window: ") + SDL_GetError();
        }
        return false;
    }
    if (!size) {
        SDL_Rect usable{};
        size = SDL_GetDisplayUsableBounds(0, &usable) == 0 ? initialWindowSize({usable.w, usable.h})
                                                           : initialWindowSize({});
    }
    // The title as the logic last handed it over; the logic may already be running.
    (void)screen_.status().takeTitleChange();
    window_.reset(SDL_CreateWindow(screen_.status().takenTitle().c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, size->width, size->height,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window_.get(), kMinimumSize.width, kMinimumSize.height);
    presenter_ = WindowPresenter::create(window_.get(), screen_, error);
    if (!presenter_) return false;

    SDL_DisplayMode display{};
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_.get()), &display) == 0 &&
        display.refresh_rate > 0) {
        framePeriod_ = kOneSecond / display.refresh_rate;
    }
    wakeEvent_ = SDL_RegisterEvents(1);
    if (wakeEvent_ == static_cast<Uint32>(-1)) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    SDL_StartTextInput();
    return true;
}

// Safe from any thread: SDL's event queue takes it and ends the main thread's wait.
void WindowFrontend::wake() const {
    SDL_Event event{};
    event.type = wakeEvent_;
    SDL_PushEvent(&event);
}

int WindowFrontend::run(const std::function<int()>& logic) {
    std::atomic<bool> logicFinished{false};
    int status = 0;
    std::exception_ptr failure;
    keyboard_.setWaitListener(this);
    screen_.setChangeListener(this);
    std::thread logicThread([&] {
        try {
            status = logic();
        } catch (...) {
            failure = std::current_exception();
        }
        logicFinished.store(true, std::memory_order_release);
        wake();
    });
    try {
        serveUntil(logicFinished);
    } catch (...) {
        keyboard_.requestClose();
        logicThread.join();
        keyboard_.setWaitListener(nullptr);
        screen_.setChangeListener(nullptr);
        throw;
    }
    logicThread.join();
    keyboard_.setWaitListener(nullptr);
    screen_.setChangeListener(nullptr);
    // The program has ended: the window goes at once, not when main returns.
    presenter_.reset();
    window_.reset();
    if (failure) std::rethrow_exception(failure);
    return status;
}

// Events are taken the moment they arrive, so keys reach the logic without
// waiting for a frame. A change of the picture is shown as soon as a frame
// may go (at most one per refresh period): the logic wakes this thread with
// its first change after a frame (onScreenChange) and when it comes to rest
// (onKeyWait). Points plotted per sample tell nothing, so while the logic is
// busy the picture is also looked at once a frame; while it waits for a key
// and no cursor blinks, the main thread sleeps until an event comes.
void WindowFrontend::serveUntil(const std::atomic<bool>& logicFinished) {
    auto nextFrame = SteadyClock::now();
    while (!logicFinished.load(std::memory_order_acquire)) {
        // Also retries the keys that found the queue full last time.
        forwarder_.forwardTo(keyboard_);
        // Looked at before the frame: all the logic drew before it began to wait is in it.
        const bool logicWaits = keyboard_.logicWaiting() && forwarder_.waiting() == 0;
        const auto now = SteadyClock::now();
        if (now >= nextFrame && presenter_->present(now)) nextFrame = now + framePeriod_;
        takeEvents(wakeTime(logicWaits, nextFrame, now));
    }
}

std::optional<SteadyClock::time_point> WindowFrontend::wakeTime(bool logicWaits,
                                                                SteadyClock::time_point nextFrame,
                                                                SteadyClock::time_point now) const {
    if (presenter_->pending()) return std::max(nextFrame, now);
    // A busy logic may be plotting points, which wake nobody: look once a frame.
    if (!logicWaits) return now + framePeriod_;
    // The logic tells of its next wait itself (onKeyWait), and keys come as events.
    return presenter_->nextBlink(now);
}

void WindowFrontend::takeEvents(std::optional<SteadyClock::time_point> until) {
    int timeoutMs = -1;  // until an event comes
    if (until) {
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*until - SteadyClock::now());
        timeoutMs = static_cast<int>(std::max<std::int64_t>(0, wait.count()));
    }
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, timeoutMs) == 0) return;
    do {
        handle(event);
    } while (SDL_PollEvent(&event) != 0);
}

void WindowFrontend::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            closeRequested();
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                closeRequested();
            } else {
                presenter_->invalidate();
            }
            break;
        case SDL_KEYDOWN:
            pressKey(event.key);
            break;
        case SDL_TEXTINPUT:
            typeText(event.text.text);
            break;
        default:
            break;
    }
}

void WindowFrontend::pressKey(const SDL_KeyboardEvent& event) {
    const KeyOutcome outcome = translateKeyPress(keyPressOf(event));
    textAccepted_ = outcome.acceptsText;
    switch (outcome.effect) {
        case KeyEffect::kKey:
            forwarder_.add(outcome.key);
            break;
        case KeyEffect::kBreak:
            forwarder_.discard();
            keyboard_.raiseBreak();
            break;
        case KeyEffect::kToggleFullScreen:
            toggleFullScreen();
            break;
        case KeyEffect::kNothing:
            break;
    }
}

// SDL sends the text of a key press right after the press itself.
void WindowFrontend::typeText(const char* utf8) {
    if (!textAccepted_) return;
    for (const char c : typedCharacters(utf8)) forwarder_.add(Key::character(c));
}

void WindowFrontend::closeRequested() {
    // The logic ends at its next key read, as with Q; the window goes away now.
    keyboard_.requestClose();
    SDL_HideWindow(window_.get());
}

void WindowFrontend::toggleFullScreen() {
    const bool full = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
    if (SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) {
        // The program has no use for the mouse; on the full screen its pointer only hides a dot.
        SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
    }
    presenter_->invalidate();
}

}  // namespace

}  // namespace korvalen

KORVALEN_MODULE_EXPORT korvalen::Frontend* korvalen_window_frontend(korvalen::VirtualScreen& screen,
                                                                    korvalen::Keyboard& keyboard,
                                                                    std::string& error) {
    using namespace korvalen;
    static_assert(std::is_same_v<decltype(korvalen_window_frontend), WindowModuleEntry>);
    std::optional<PixelSize> size;
    if (const char* text = std::getenv(kSizeVariable)) {
        size = parseWindowSize(text);
        if (!size) {
            error = std::string(kSizeVariable) + "=" + text + ": expected WIDTHxHEIGHT such as 1280x960";
            return nullptr;
        }
    }
    auto frontend = std::make_unique<WindowFrontend>(screen, keyboard);
    if (!frontend->open(size, error)) return nullptr;
    return frontend.release();
}
