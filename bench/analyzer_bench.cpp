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

struct AnalyzerRig {
    AnalyzerRig() {
        auto owned = std::make_unique<BenchAnalyzer>();
        device = owned.get();
        port = std::make_unique<AnalyzerPort>(kBase, std::move(owned));
    }
    BenchAnalyzer* device;
    std::unique_ptr<AnalyzerPort> port;
};

void reportPerSample(benchmark::State& state, std::uint64_t samplesPerRun) {
    state.SetItemsProcessed(static_cast<std::int64_t>(samplesPerRun) * state.iterations());
}

void BM_PortSampleAnalyzer(benchmark::State& state) {
    constexpr std::uint64_t kRun = 4096;
    AnalyzerRig rig;
    SampleCounter counter;
    PortSampler<AnalyzerPort> sampler(*rig.port, kBase, 1, counter);
    for (auto _ : state) {
        state.PauseTiming();
        rig.device->deliver(kRun);
        state.ResumeTiming();
        for (std::uint64_t n = 0; n < kRun; ++n) {
            benchmark::DoNotOptimize(sampler.readSample());
            sampler.releaseStrobe();
        }
    }
    reportPerSample(state, kRun);
}
BENCHMARK(BM_PortSampleAnalyzer);

// D: the manual loop with its key poll stood in for by a countdown.
void BM_ManualAnalyzerD(benchmark::State& state) {
    AnalyzerRig rig;
    const auto samples = std::make_unique<SampleBuffer>();
    SampleCounter counter;
    benchmark::DoNotOptimize(&counter);
    PortSampler<AnalyzerPort> sampler(*rig.port, kBase, 1, counter);
    float captureIndex = 0;
    float stopIndex = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rig.device->deliver(kManualRunSamples);
        captureIndex = 0;
        std::uint64_t remaining = kManualRunSamples;
        state.ResumeTiming();
        detail::PlainPass pass;
        detail::sampleRing(sampler, *samples, captureIndex, stopIndex, pass,
                           [&] { return --remaining == 0; });
        benchmark::DoNotOptimize(samples->slots().data());
    }
    reportPerSample(state, kManualRunSamples);
}
BENCHMARK(BM_ManualAnalyzerD);

void BM_AutoAnalyzer(benchmark::State& state) {
    AnalyzerRig rig;
    const auto samples = std::make_unique<SampleBuffer>();
    SampleCounter counter;
    benchmark::DoNotOptimize(&counter);
    PortSampler<AnalyzerPort> sampler(*rig.port, kBase, 1, counter);
    float captureIndex = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rig.device->deliver(kCaptureLength);
        state.ResumeTiming();
        detail::fillCapture(sampler, *samples, captureIndex);
        benchmark::DoNotOptimize(samples->slots().data());
    }
    reportPerSample(state, kCaptureLength);
}
BENCHMARK(BM_AutoAnalyzer);

}  // namespace
}  // namespace korvalen
