#pragma once
// The SDL2 window: the screen at 4:3 like the monitor it was made for,
// resizable with letterboxing, Alt+Enter for full screen, keys into the queue.

#include <memory>
#include <string>

#include "platform/frontend/frontend.h"

namespace korvalen {

class VirtualScreen;
class Keyboard;

// nullptr and a one-line reason in `error` when no display can be opened.
[[nodiscard]] std::unique_ptr<Frontend> makeWindowFrontend(VirtualScreen& screen, Keyboard& keyboard,
                                                           std::string& error);

}  // namespace korvalen
