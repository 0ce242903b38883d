// The key queue's costs on the logic thread. The capture loops poll once per
// sample, so a poll with nothing waiting must stay a single atomic load.

#include <benchmark/benchmark.h>

#include <memory>

#include "platform/input/keyboard.h"

namespace korvalen {
namespace {

void BM_PollKeyEmptyQueue(benchmark::State& state) {
    const auto keyboard = std::make_unique<Keyboard>();
    for (auto _ : state) benchmark::DoNotOptimize(keyboard->poll());
}
BENCHMARK(BM_PollKeyEmptyQueue);

// One key from the window's side to the logic's, on one thread: the queue's
// own cost without any waiting between the two.
void BM_PushThenPollKey(benchmark::State& state) {
    const auto keyboard = std::make_unique<Keyboard>();
    const Key key = Key::extended(72);
    for (auto _ : state) {
        benchmark::DoNotOptimize(keyboard->push(key));
        benchmark::DoNotOptimize(keyboard->poll());
    }
}
BENCHMARK(BM_PushThenPollKey);

}  // namespace
}  // namespace korvalen
