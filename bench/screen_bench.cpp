// The virtual screen's costs: plotting is done once per sample in the live
// capture loop, clearing once per page of the views.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/screen/screen_dump.h"
#include "platform/screen/virtual_screen.h"

namespace korvalen {
namespace {

std::unique_ptr<VirtualScreen> mode9Screen() {
    auto screen = std::make_unique<VirtualScreen>();
    screen->setScreenMode(9);
    return screen;
}

void BM_PlotPointPlain(benchmark::State& state) {
    const auto screen = mode9Screen();
    int x = 0;
    for (auto _ : state) {
        screen->plotPoint(x, 100 + (x & 127), 15);
        x = (x + 1) % 640;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlotPointPlain);

// The compare view's lower half: a window mapped onto a viewport.
void BM_PlotPointWindowViewport(benchmark::State& state) {
    const auto screen = mode9Screen();
    screen->setViewport(0, 176, 639, 349);
    screen->setWindow(0, 0, 639, 349);
    int x = 0;
    for (auto _ : state) {
        screen->plotPoint(x, 100 + (x & 127), 15);
        x = (x + 1) % 640;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlotPointWindowViewport);

void BM_PlotPointClipped(benchmark::State& state) {
    const auto screen = mode9Screen();
    screen->setViewport(0, 0, 639, 174);
    int x = 0;
    for (auto _ : state) {
        screen->plotPoint(x, 300, 15);
        x = (x + 1) % 640;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlotPointClipped);

void BM_ClearScreen(benchmark::State& state) {
    const auto screen = mode9Screen();
    for (auto _ : state) screen->clearScreen();
}
BENCHMARK(BM_ClearScreen);

void BM_ClearViewport(benchmark::State& state) {
    const auto screen = mode9Screen();
    screen->setViewport(0, 176, 639, 349);
    for (auto _ : state) screen->clearScreen();
}
BENCHMARK(BM_ClearViewport);

// A headless {shot NAME}: the picture, the text grid and the state, written to
// files. The screen holds a full page of text and a trace's worth of dots.
void BM_ScreenDump(benchmark::State& state) {
    const auto screen = mode9Screen();
    screen->setBackground(1);
    for (int row = 1; row < 25; ++row) screen->printLine(std::string(79, static_cast<char>('A' + row)));
    for (int x = 0; x < 640; ++x) screen->plotPoint(x, 100 + (x * 7) % 200, 15);
    const auto dir =
        std::filesystem::temp_directory_path() / ("korvalen-dump-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    for (auto _ : state) writeScreenDump(*screen, dir, "shot");
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ScreenDump)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvalen
