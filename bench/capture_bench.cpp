// The capture loops, in ns per sample: I, D and Z (delay 0, step length 0)
// round the ring until a stop, and A's fill of 12,800 samples, on the null
// port (what the loop costs beyond its port accesses) and on the simulated
// port. Each loop also reports its overhead beyond the bare sampler loop,
// the five port accesses of a sample alone, run for as many samples, and
// what its timing costs: the capture clock read once per block of 128
// samples, shared out over the block (timing_ns_per_sample).
//
// The manual loops stop on the real keyboard poll, with nothing waiting,
// joined by a look at the program's own sample counter: the poll is the
// loop's own cost, and the compare is the only work here that a capture does
// not do (a countdown of its own would be one more value the loop carries,
// which the compiler may keep in memory).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>

#include "acquisition/capture_timer.h"
#include "acquisition/detail/auto_sampling_loop.h"
#include "acquisition/detail/manual_sampling_loop.h"
#include "acquisition/port_sampler.h"
#include "acquisition/step_delay.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files/dos_file_system.h"
#include "platform/input/keyboard.h"
#include "platform/platform.h"
#include "platform/port/line_source.h"
#include "platform/port/null_port.h"
#include "platform/port/simulated_port.h"
#include "platform/screen/virtual_screen.h"
#include "platform/timing/capture_clock.h"
#include "shell/buffer_record.h"

namespace korvalen {
namespace {

using BenchClock = std::chrono::steady_clock;

constexpr std::uint16_t kBase = 0x378;
// Two laps of the ring, so that the wrap is part of every run.
constexpr std::uint64_t kManualRunSamples = 2 * kCaptureLength;

struct BenchConsole {
    BenchConsole() { screen.setScreenMode(9); }
    VirtualScreen screen;
    Keyboard keyboard;
    FixedClock clock{LocalTime{}};
    Console console{screen, keyboard, clock};
};

class KeyOrSampleCount {
public:
    KeyOrSampleCount(Console& console, const SampleCounter& counter, std::uint64_t samples)
        : console_(console), counter_(counter), end_(counter.taken + samples) {}
    [[nodiscard]] bool operator()() const { return !console_.pollKey().empty() || counter_.taken == end_; }

private:
    Console& console_;
    const SampleCounter& counter_;
    std::uint64_t end_;
};

template <class Port>
[[nodiscard]] double bareNsPerSample(Port& port, std::uint64_t samples) {
    SampleCounter counter;
    PortSampler sampler(port, kBase, 1, counter);
    const auto start = BenchClock::now();
    for (std::uint64_t n = 0; n < samples; ++n) {
        benchmark::DoNotOptimize(sampler.readSample());
        sampler.releaseStrobe();
    }
    return std::chrono::duration<double, std::nano>(BenchClock::now() - start).count() /
           static_cast<double>(samples);
}

// One read of the capture clock, as a sampling loop makes it once per block.
[[nodiscard]] double clockReadNs() {
    constexpr int kReads = 1 << 20;
    BlockStamper stamper(systemCaptureClock());
    const auto start = BenchClock::now();
    for (int read = 0; read < kReads; ++read) {
        stamper.stampBlock((read % kStampBlocks) * kStampStride);
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double, std::nano>(BenchClock::now() - start).count() / kReads;
}

template <class Port>
void reportPerSample(benchmark::State& state, Port& port, std::uint64_t samplesPerRun,
                     BenchClock::duration timed) {
    const std::uint64_t samples = samplesPerRun * static_cast<std::uint64_t>(state.iterations());
    const double loopNs =
        std::chrono::duration<double, std::nano>(timed).count() / static_cast<double>(samples);
    state.SetItemsProcessed(static_cast<std::int64_t>(samples));
    state.counters["ns_per_sample"] = loopNs;
    state.counters["overhead_ns_per_sample"] = loopNs - bareNsPerSample(port, samples);
    state.counters["timing_ns_per_sample"] = clockReadNs() / kStampStride;
}

// `makePass(console, port)` gives the pass of one capture mode, fresh for every run.
template <class Port, class MakePass>
void manualLoop(benchmark::State& state, Port& port, MakePass makePass) {
    const auto bench = std::make_unique<BenchConsole>();
    const auto samples = std::make_unique<SampleBuffer>();
    SampleCounter counter;
    benchmark::DoNotOptimize(&counter);  // counted in memory, as the program's counter is
    PortSampler sampler(port, kBase, 1, counter);
    BlockStamper stamper(systemCaptureClock());
    float captureIndex = 0;
    float stopIndex = 0;
    const auto start = BenchClock::now();
    for (auto _ : state) {
        auto pass = makePass(bench->console, port);
        const KeyOrSampleCount stop(bench->console, counter, kManualRunSamples);
        captureIndex = 0;
        detail::sampleRing(sampler, *samples, captureIndex, stopIndex, pass, stop, stamper);
        benchmark::DoNotOptimize(samples->slots().data());
    }
    reportPerSample(state, port, kManualRunSamples, BenchClock::now() - start);
}

template <class Port>
void autoLoop(benchmark::State& state, Port& port) {
    const auto samples = std::make_unique<SampleBuffer>();
    SampleCounter counter;
    benchmark::DoNotOptimize(&counter);
    PortSampler sampler(port, kBase, 1, counter);
    BlockStamper stamper(systemCaptureClock());
    float captureIndex = 0;
    const auto start = BenchClock::now();
    for (auto _ : state) {
        detail::fillCapture(sampler, *samples, captureIndex, stamper);
        benchmark::DoNotOptimize(samples->slots().data());
    }
    reportPerSample(state, port, kCaptureLength, BenchClock::now() - start);
}

const auto kLiveTrace = [](Console& console, PortIo&) { return detail::LiveTracePass(console); };
const auto kNoDisplay = [](Console&, PortIo&) { return detail::PlainPass{}; };
const StepDelay kNoDelay(0, 0);
const auto kDelayZero = [](Console&, PortIo& port) { return detail::DelayPass(kNoDelay, port); };

template <class MakePass>
void BM_ManualNull(benchmark::State& state, MakePass makePass) {
    NullPort port;
    manualLoop(state, port, makePass);
}
BENCHMARK_CAPTURE(BM_ManualNull, I, kLiveTrace);
BENCHMARK_CAPTURE(BM_ManualNull, D, kNoDisplay);
BENCHMARK_CAPTURE(BM_ManualNull, Z_delay0_step0, kDelayZero);

template <class MakePass>
void BM_ManualSimulated(benchmark::State& state, MakePass makePass) {
    SimulatedPort port(kBase, makeLineSource({LineSourceKind::kRamp, {}}));
    manualLoop(state, port, makePass);
}
BENCHMARK_CAPTURE(BM_ManualSimulated, I, kLiveTrace);
BENCHMARK_CAPTURE(BM_ManualSimulated, D, kNoDisplay);
BENCHMARK_CAPTURE(BM_ManualSimulated, Z_delay0_step0, kDelayZero);

void BM_AutoNull(benchmark::State& state) {
    NullPort port;
    autoLoop(state, port);
}
BENCHMARK(BM_AutoNull);

void BM_AutoSimulated(benchmark::State& state) {
    SimulatedPort port(kBase, makeLineSource({LineSourceKind::kRamp, {}}));
    autoLoop(state, port);
}
BENCHMARK(BM_AutoSimulated);

// What timing a capture costs besides its stamps, once per capture: the start
// (the wall clock, the counter, the port's timebase) and the figures of a
// whole ring at the end. The automatic capture pays it every cycle.
void BM_CaptureTimerStartAndFinish(benchmark::State& state) {
    const auto bench = std::make_unique<BenchConsole>();
    NullPort port;
    DosFileSystem files{std::filesystem::path("/nonexistent-korvalen-bench"), std::nullopt};
    SampleCounter counter;
    Platform platform{bench->console, port, files, counter, kBase, 0};
    for (auto _ : state) {
        CaptureTimer timer(platform);
        timer.start();
        for (int slot = 0; slot < kCaptureLength; slot += kStampStride) timer.stamper().stampBlock(slot);
        counter.taken += kCaptureLength;
        benchmark::DoNotOptimize(timer.finish());
    }
}
BENCHMARK(BM_CaptureTimerStartAndFinish)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvalen
