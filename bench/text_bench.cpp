// Text output on the graphics screen: one scroll of the whole text area (a
// line printed on the last row), beside the floor of moving the same rows
// with one memmove of a byte-per-pixel plane, and a full screen of text as
// the F listing and a long label print it.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/screen/display_mode.h"
#include "platform/screen/virtual_screen.h"

namespace korvalen {
namespace {

std::unique_ptr<VirtualScreen> screenAtLastRow(int mode) {
    auto screen = std::make_unique<VirtualScreen>();
    screen->setScreenMode(mode);
    const int rows = screen->mode().rows;
    for (int row = 1; row < rows; ++row) screen->printLine(std::string(80, 'A' + row % 26));
    return screen;
}

// An empty line at the last row costs exactly one scroll.
void BM_TextScroll(benchmark::State& state) {
    const auto screen = screenAtLastRow(static_cast<int>(state.range(0)));
    for (auto _ : state) screen->printLine({});
}
BENCHMARK(BM_TextScroll)->Arg(9)->Arg(12)->Unit(benchmark::kMicrosecond);

// The least a copying scroll can do: every row but the first text row moves
// up in one memmove, and the last text row is cleared.
void BM_TextScrollFloorMemmove(benchmark::State& state) {
    const DisplayMode mode = *graphicsMode(static_cast<int>(state.range(0)));
    std::vector<unsigned char> plane(static_cast<std::size_t>(mode.width) * mode.height, 1);
    const std::size_t rowBytes = static_cast<std::size_t>(mode.width) * mode.cellHeight;
    for (auto _ : state) {
        std::memmove(plane.data(), plane.data() + rowBytes, plane.size() - rowBytes);
        std::memset(plane.data() + plane.size() - rowBytes, 0, rowBytes);
        benchmark::DoNotOptimize(plane.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TextScrollFloorMemmove)->Arg(9)->Arg(12)->Unit(benchmark::kMicrosecond);

// A full screen of 80-column lines, every one of them scrolling.
void BM_PrintFullScreen(benchmark::State& state) {
    const auto screen = screenAtLastRow(static_cast<int>(state.range(0)));
    const int rows = screen->mode().rows;
    const std::string line(80, 'X');
    for (auto _ : state) {
        for (int row = 0; row < rows; ++row) screen->printLine(line);
    }
    state.SetItemsProcessed(state.iterations() * rows * 80);
}
BENCHMARK(BM_PrintFullScreen)->Arg(9)->Arg(12)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvalen
