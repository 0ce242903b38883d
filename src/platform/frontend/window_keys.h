#pragma once
// SDL's key events in the terms of the key table (key_translation.h).

#include <SDL.h>

#include "platform/frontend/key_translation.h"

namespace korvalen {

[[nodiscard]] KeyPress keyPressOf(const SDL_KeyboardEvent& event);

}  // namespace korvalen
