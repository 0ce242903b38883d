// The five port accesses of one sample (readSample, then releaseStrobe), in
// ns per sample: on the simulated port with each line source, on the null
// port (what the sampler itself costs), on the simulated port reached
// through the virtual interface, as a loop would pay without withConcretePort,
// and on a logic analyzer's ring, where a sample is taken past the registers.

#include <benchmark/benchmark.h>

#include <memory>

#include "acquisition/port_sampler.h"
#include "bench_analyzer.h"
#include "platform/port/line_source.h"
#include "platform/port/null_port.h"
#include "platform/port/simulated_port.h"

namespace korvalen {
namespace {

constexpr std::uint16_t kBase = 0x378;

template <class Port>
void sampleLoop(benchmark::State& state, Port& port) {
    SampleCounter counter;
    PortSampler<Port> sampler(port, kBase, 1, counter);
    for (auto _ : state) {
        benchmark::DoNotOptimize(sampler.readSample());
        sampler.releaseStrobe();
    }
    // One iteration is one sample: the time column is ns per sample.
    state.SetItemsProcessed(state.iterations());
}

void BM_PortSampleNull(benchmark::State& state) {
    NullPort port;
    sampleLoop(state, port);
}
BENCHMARK(BM_PortSampleNull);

void BM_PortSampleSimulated(benchmark::State& state, LineSourceKind source) {
    SimulatedPort port(kBase, makeLineSource({source, {}}));
    sampleLoop(state, port);
}
BENCHMARK_CAPTURE(BM_PortSampleSimulated, idle, LineSourceKind::kIdle);
BENCHMARK_CAPTURE(BM_PortSampleSimulated, ramp, LineSourceKind::kRamp);
BENCHMARK_CAPTURE(BM_PortSampleSimulated, demo, LineSourceKind::kDemo);

void BM_PortSampleSimulatedThroughInterface(benchmark::State& state) {
    SimulatedPort port(kBase, makeLineSource({LineSourceKind::kDemo, {}}));
    sampleLoop<PortIo>(state, port);
}
BENCHMARK(BM_PortSampleSimulatedThroughInterface);

// An iteration is a run of samples delivered before the timer resumed.
void BM_PortSampleAnalyzer(benchmark::State& state) {
    constexpr std::uint64_t kRun = 1 << 16;
    BenchAnalyzerPort analyzer(kBase);
    SampleCounter counter;
    PortSampler<AnalyzerPort> sampler(*analyzer.port, kBase, 1, counter);
    for (auto _ : state) {
        state.PauseTiming();
        analyzer.device->deliver(kRun);
        state.ResumeTiming();
        for (std::uint64_t n = 0; n < kRun; ++n) {
            benchmark::DoNotOptimize(sampler.readSample());
            sampler.releaseStrobe();
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(kRun) * state.iterations());
    // Shown in seconds with a prefix: "1.7ns".
    state.counters["per_sample"] =
        benchmark::Counter(static_cast<double>(kRun) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PortSampleAnalyzer);

}  // namespace
}  // namespace korvalen
