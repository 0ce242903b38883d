#pragma once
// Owning pointers for SDL's objects, so that every one is released once and
// in the right order (a texture before its renderer, a renderer before its window).

#include <SDL.h>

#include <memory>

namespace korvalen {

struct SdlDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};

template <typename T>
using SdlPtr = std::unique_ptr<T, SdlDeleter>;

}  // namespace korvalen
