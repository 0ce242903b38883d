// Taking samples from a logic analyzer's ring, in ns per sample: the five
// port accesses of one sample on the analyzer port (beside
// BM_PortSampleSimulated), and the D and A loops on it (beside
// BM_ManualSimulated/D and BM_AutoSimulated). The device's deliveries are
// made with the timer paused, so the figures are the logic thread's side
// alone: the compare with what was delivered, the load, the overwrite check.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "acquisition/detail/auto_sampling_loop.h"
#include "acquisition/detail/manual_sampling_loop.h"
#include "acquisition/port_sampler.h"
#include "platform/errors.h"
#include "platform/port/analyzer_port.h"
#include "shell/buffer_record.h"

namespace korvalen {
namespace {

constexpr std::uint16_t kBase = 0x378;
constexpr std::uint64_t kManualRunSamples = 2 * kCaptureLength;

// A device whose deliveries the benchmark makes itself, between the runs.
class BenchAnalyzer final : public AnalyzerDevice {
public:
    [[nodiscard]] StreamStart startStreaming() override {
        const bool fresh = !started_;
        started_ = true;
        return {&ring_, fresh};
    }
    void captureEnded() noexcept override {}
    void streamFailed() noexcept override {}
    [[nodiscard]] std::uint64_t samplerateHz() const override { return 24'000'000; }
    [[nodiscard]] std::chrono::nanoseconds stallLimit() const override { return std::chrono::seconds(2); }
    [[nodiscard]] std::string describe() const override { return "bench analyzer"; }

    void deliver(std::uint64_t count) {
        ring_.publish(
            count, [&](std::uint64_t k) { return static_cast<std::uint8_t>(delivered_ + k); },
            SampleRing::nowNs());
        delivered_ += count;
    }

private:
    SampleRing ring_{std::size_t{1} << 20};
    std::uint64_t delivered_ = 0;
    bool started_ = false;
};

// Runs `run(sampler, samples)` once per iteration, on `samplesPerRun`
// samples the device delivered before the timer resumed.
template <class Run>
void analyzerRuns(benchmark::State& state, std::uint64_t samplesPerRun, Run run) {
    auto owned = std::make_unique<BenchAnalyzer>();
    BenchAnalyzer& device = *owned;
    AnalyzerPort port(kBase, std::move(owned));
    const auto samples = std::make_unique<SampleBuffer>();
    SampleCounter counter;
    benchmark::DoNotOptimize(&counter);  // counted in memory, as the program's counter is
    PortSampler<AnalyzerPort> sampler(port, kBase, 1, counter);
    for (auto _ : state) {
        state.PauseTiming();
        device.deliver(samplesPerRun);
        state.ResumeTiming();
        run(sampler, *samples);
        benchmark::DoNotOptimize(samples->slots().data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(samplesPerRun) * state.iterations());
}

using Sampler = PortSampler<AnalyzerPort>;

void BM_PortSampleAnalyzer(benchmark::State& state) {
    constexpr std::uint64_t kRun = 4096;
    analyzerRuns(state, kRun, [](Sampler& sampler, SampleBuffer&) {
        for (std::uint64_t n = 0; n < kRun; ++n) {
            benchmark::DoNotOptimize(sampler.readSample());
            sampler.releaseStrobe();
        }
    });
}
BENCHMARK(BM_PortSampleAnalyzer);

// D: the manual loop with its key poll stood in for by a countdown.
void BM_ManualAnalyzerD(benchmark::State& state) {
    analyzerRuns(state, kManualRunSamples, [](Sampler& sampler, SampleBuffer& samples) {
        float captureIndex = 0;
        float stopIndex = 0;
        std::uint64_t remaining = kManualRunSamples;
        detail::PlainPass pass;
        detail::sampleRing(sampler, samples, captureIndex, stopIndex, pass, [&] { return --remaining == 0; });
    });
}
BENCHMARK(BM_ManualAnalyzerD);

void BM_AutoAnalyzer(benchmark::State& state) {
    analyzerRuns(state, kCaptureLength, [](Sampler& sampler, SampleBuffer& samples) {
        float captureIndex = 0;
        detail::fillCapture(sampler, samples, captureIndex);
    });
}
BENCHMARK(BM_AutoAnalyzer);

}  // namespace
}  // namespace korvalen
