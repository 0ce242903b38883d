// The capture loops, in ns per sample: I, D and Z (delay 0, step length 0)
// round the ring until a stop, and A's fill of 12,800 samples, on the null
// port (what the loop costs beyond its port accesses), on the simulated port,
// and D and A on a logic analyzer's ring (its deliveries made between the
// timed runs, so that the figure is the taking alone). Each loop also reports its overhead beyond the bare
// sampler loop, the five port accesses of a sample alone, run for as many samples, and what its timing costs:
// the capture clock read once per block of 128 samples, shared out over the block (timing_ns_per_sample).
//
// The manual loops of the menu stop on the real keyboard poll, with nothing waiting,
// joined by a look at the program's own sample counter: the poll is the
// loop's own cost, and the compare is the only work here that a capture does
// not do (a countdown of its own would be one more value the loop carries,
// which the compiler may keep in memory). BM_UnattendedNull is D with the
// stop of `korvalen capture` instead: the sample count and its checkpoints.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>

#include "acquisition/capture_progress.h"
#include "acquisition/capture_timer.h"
#include "acquisition/detail/auto_sampling_loop.h"
#include "acquisition/detail/counted_stop.h"
#include "acquisition/detail/manual_sampling_loop.h"
#include "acquisition/port_sampler.h"
#include "acquisition/step_delay.h"
#include "bench_analyzer.h"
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

// What a port needs before a run of `samples`: nothing for a port whose
// registers are the lines; a logic analyzer's deliveries.
struct LinesAreThere {
    void operator()(std::uint64_t /*samples*/) const {}
};
struct Deliveries {
    BenchAnalyzer& device;
    void operator()(std::uint64_t samples) const { device.deliver(samples); }
};

// Times `run()` alone, `prepare(samplesPerRun)` before each run untimed.
template <class Prepare, class Run>
[[nodiscard]] BenchClock::duration timedRuns(std::uint64_t runs, std::uint64_t samplesPerRun,
                                             Prepare& prepare, Run&& run) {
    BenchClock::duration timed{};
    for (std::uint64_t n = 0; n < runs; ++n) {
        prepare(samplesPerRun);
        const auto start = BenchClock::now();
        run();
        timed += BenchClock::now() - start;
    }
    return timed;
}

template <class Port, class Prepare>
[[nodiscard]] double bareNsPerSample(Port& port, std::uint64_t runs, std::uint64_t samplesPerRun,
                                     Prepare& prepare) {
    SampleCounter counter;
    PortSampler sampler(port, kBase, 1, counter);
    const auto timed = timedRuns(runs, samplesPerRun, prepare, [&] {
        for (std::uint64_t n = 0; n < samplesPerRun; ++n) {
            benchmark::DoNotOptimize(sampler.readSample());
            sampler.releaseStrobe();
        }
    });
    return std::chrono::duration<double, std::nano>(timed).count() /
           static_cast<double>(runs * samplesPerRun);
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

template <class Port, class Prepare>
void reportPerSample(benchmark::State& state, Port& port, std::uint64_t samplesPerRun,
                     BenchClock::duration timed, Prepare& prepare) {
    const auto runs = static_cast<std::uint64_t>(state.iterations());
    const std::uint64_t samples = samplesPerRun * runs;
    const double loopNs =
        std::chrono::duration<double, std::nano>(timed).count() / static_cast<double>(samples);
    state.SetItemsProcessed(static_cast<std::int64_t>(samples));
    state.counters["ns_per_sample"] = loopNs;
    state.counters["overhead_ns_per_sample"] = loopNs - bareNsPerSample(port, runs, samplesPerRun, prepare);
    state.counters["timing_ns_per_sample"] = clockReadNs() / kStampStride;
}

// The stop of the menu's captures: a key, or here the end of the run.
const auto kKeyStop = [](Console& console, const SampleCounter& counter) {
    return KeyOrSampleCount(console, counter, kManualRunSamples);
};
// The stop of `korvalen capture`: the sample count with its checkpoints.
const auto kCountedStop = [](Console& console, const SampleCounter& counter) {
    return detail::CountedStop(counter, kManualRunSamples, console.keyboard(), systemCaptureClock(),
                               noProgress());
};

// `makePass(console, port)` gives the pass of one capture mode, and
// `makeStop(console, counter)` its stop, fresh for every run.
template <class Port, class MakePass, class Prepare = LinesAreThere, class MakeStop = decltype(kKeyStop)>
void manualLoop(benchmark::State& state, Port& port, MakePass makePass, Prepare prepare = {},
                MakeStop makeStop = kKeyStop) {
    const auto bench = std::make_unique<BenchConsole>();
    const auto samples = std::make_unique<SampleBuffer>();
    SampleCounter counter;
    benchmark::DoNotOptimize(&counter);  // counted in memory, as the program's counter is
    PortSampler sampler(port, kBase, 1, counter);
    BlockStamper stamper(systemCaptureClock());
    float captureIndex = 0;
    float stopIndex = 0;
    BenchClock::duration timed{};
    for (auto _ : state) {
        prepare(kManualRunSamples);
        const auto start = BenchClock::now();
        auto pass = makePass(bench->console, port);
        auto stop = makeStop(bench->console, counter);
        captureIndex = 0;
        detail::sampleRing(sampler, *samples, captureIndex, stopIndex, pass, stop, stamper);
        benchmark::DoNotOptimize(samples->slots().data());
        timed += BenchClock::now() - start;
    }
    reportPerSample(state, port, kManualRunSamples, timed, prepare);
}

template <class Port, class Prepare = LinesAreThere>
void autoLoop(benchmark::State& state, Port& port, Prepare prepare = {}) {
    const auto samples = std::make_unique<SampleBuffer>();
    SampleCounter counter;
    benchmark::DoNotOptimize(&counter);
    PortSampler sampler(port, kBase, 1, counter);
    BlockStamper stamper(systemCaptureClock());
    float captureIndex = 0;
    BenchClock::duration timed{};
    for (auto _ : state) {
        prepare(kCaptureLength);
        const auto start = BenchClock::now();
        detail::fillCapture(sampler, *samples, captureIndex, stamper);
        benchmark::DoNotOptimize(samples->slots().data());
        timed += BenchClock::now() - start;
    }
    reportPerSample(state, port, kCaptureLength, timed, prepare);
}

const auto kLiveTrace = [](Console& console, PortIo&) { return detail::LiveTracePass(console); };
const auto kNoDisplay = [](Console&, PortIo&) { return detail::PlainPass{}; };
const StepDelay kNoDelay(0, 0);
const auto kDelayZero = [](Console& console, PortIo& port) {
    return detail::DelayPass(kNoDelay, port, console.keyboard());
};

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

void BM_ManualAnalyzerD(benchmark::State& state) {
    BenchAnalyzerPort analyzer(kBase);
    manualLoop(state, *analyzer.port, kNoDisplay, Deliveries{*analyzer.device});
}
BENCHMARK(BM_ManualAnalyzerD);

// D as `korvalen capture` runs it, beside BM_ManualNull/D.
void BM_UnattendedNull(benchmark::State& state) {
    NullPort port;
    manualLoop(state, port, kNoDisplay, LinesAreThere{}, kCountedStop);
}
BENCHMARK(BM_UnattendedNull);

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

void BM_AutoAnalyzer(benchmark::State& state) {
    BenchAnalyzerPort analyzer(kBase);
    autoLoop(state, *analyzer.port, Deliveries{*analyzer.device});
}
BENCHMARK(BM_AutoAnalyzer);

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
