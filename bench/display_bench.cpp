// How long one trace page takes to draw: the 1280 dots and the index
// arithmetic, on the full screen and through the compare view's window and
// half-height viewport. Reported in microseconds per page.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "display/compare_view.h"
#include "display/trace_page.h"
#include "display/trace_view.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/input/keyboard.h"
#include "platform/screen/virtual_screen.h"
#include "shell/buffer_record.h"

namespace korvalen {
namespace {

struct PageBench {
    PageBench() {
        screen->setScreenMode(9);
        for (int slot = 0; slot < kCaptureLength; ++slot)
            samples[slot] = static_cast<std::int16_t>(slot % 256);
    }
    // The screen and the key ring are large; keep them off the stack.
    std::unique_ptr<VirtualScreen> screen = std::make_unique<VirtualScreen>();
    std::unique_ptr<Keyboard> keyboard = std::make_unique<Keyboard>();
    FixedClock clock{LocalTime{}};
    Console console{*screen, *keyboard, clock};
    SampleBuffer samples;
};

void runPages(benchmark::State& state, PageBench& bench, int wrapAfter) {
    const float rate = static_cast<float>(state.range(0));
    std::int16_t index = 0;
    for (auto _ : state) {
        drawTracePage(bench.console, bench.samples, index, rate, wrapAfter);
        benchmark::DoNotOptimize(index);
    }
    state.SetItemsProcessed(state.iterations() * 640);
}

void drawTracePageFullScreen(benchmark::State& state) {
    PageBench bench;
    runPages(state, bench, kBuffer1WrapAfter);
}

void drawTracePageInCompareHalf(benchmark::State& state) {
    PageBench bench;
    bench.console.setWindow(kCompareWindow.x1, kCompareWindow.y1, kCompareWindow.x2, kCompareWindow.y2);
    bench.console.setViewport(kLowerHalf.x1, kLowerHalf.y1, kLowerHalf.x2, kLowerHalf.y2);
    runPages(state, bench, kCompareWrapAfter);
}

BENCHMARK(drawTracePageFullScreen)->Arg(1)->Arg(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(drawTracePageInCompareHalf)->Arg(1)->Arg(5)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvalen
