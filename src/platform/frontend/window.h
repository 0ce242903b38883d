#pragma once
// The SDL2 window: the screen at 4:3 like the monitor it was made for,
// resizable with letterboxing, Alt+Enter for full screen, keys into the queue.

#include <memory>
#include <string>

#include "platform/frontend/frontend.h"

namespace korvalen {

class VirtualScreen;
class Keyboard;

// nullptr and a one-line reason in `error` when no display can be opened, or
// when the window's module cannot be loaded. The window and SDL live in the
// module korvalen-window, loaded here the first time a window is opened.
[[nodiscard]] std::unique_ptr<Frontend> makeWindowFrontend(VirtualScreen& screen, Keyboard& keyboard,
                                                           std::string& error);

// The module's entry point: a new frontend, or nullptr and the reason in `error`.
using WindowModuleEntry = Frontend*(VirtualScreen& screen, Keyboard& keyboard, std::string& error);
inline constexpr const char* kWindowModule = "korvalen-window";
inline constexpr const char* kWindowModuleEntry = "korvalen_window_frontend";

}  // namespace korvalen
