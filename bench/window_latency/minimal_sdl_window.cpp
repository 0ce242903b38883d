// The floor for key-to-frame in the window: the least an SDL2 program does to
// show a key press, with the renderer settings of KORVALEN's window (vsync
// where offered, a streaming 640x350 texture scaled nearest-neighbour into
// the window). Each key press fills the texture with the next colour and
// presents it; between keys it sleeps in SDL_WaitEvent. A measuring tool for
// bench/window_latency/measure.sh, not part of the program.

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

int main(int, char**) {
    constexpr int kWidth = 640;
    constexpr int kHeight = 350;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 960,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) return 1;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer == nullptr) return 1;
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);
    if (texture == nullptr) return 1;
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    SDL_StartTextInput();

    const std::uint32_t colours[] = {0x0000AA, 0xFFFFFF, 0xAA00AA, 0x000000};
    unsigned next = 0;
    bool draw = true;
    for (;;) {
        if (draw) {
            void* pixels = nullptr;
            int pitch = 0;
            if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
                for (int y = 0; y < kHeight; ++y) {
                    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(pixels) + y * pitch);
                    for (int x = 0; x < kWidth; ++x) row[x] = colours[next % 4];
                }
                SDL_UnlockTexture(texture);
            }
            int outputWidth = 0;
            int outputHeight = 0;
            SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
            const SDL_Rect target{0, 0, outputWidth, outputHeight};
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
            SDL_RenderClear(renderer);
            SDL_RenderCopy(renderer, texture, nullptr, &target);
            SDL_RenderPresent(renderer);
            draw = false;
        }
        SDL_Event event;
        if (SDL_WaitEvent(&event) == 0) break;
        if (event.type == SDL_QUIT) break;
        if (event.type == SDL_KEYDOWN) {
            ++next;
            draw = true;
        }
        if (event.type == SDL_WINDOWEVENT) draw = true;
    }
    SDL_Quit();
    return 0;
}
