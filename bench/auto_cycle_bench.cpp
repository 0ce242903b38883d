// Whole cycles of the automatic capture (A) on a port with nothing attached
// and a check number that never qualifies: the six lines printed, the fill of
// 12,800 samples, the label and the twenty block checks, again and again, as
// a user's unattended night runs between saves. Beside it the bare fill loop
// on the same port; `duty_cycle` is the share of a cycle spent sampling.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "acquisition/auto_capture.h"
#include "acquisition/capture_timer.h"
#include "acquisition/detail/auto_sampling_loop.h"
#include "acquisition/port_sampler.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files/dos_file_system.h"
#include "platform/input/keyboard.h"
#include "platform/platform.h"
#include "platform/port/line_source.h"
#include "platform/port/simulated_port.h"
#include "platform/screen/virtual_screen.h"
#include "platform/timing/capture_clock.h"
#include "shell/program_state.h"

namespace korvalen {
namespace {

using BenchClock = std::chrono::steady_clock;

constexpr std::uint16_t kBase = 0x378;
constexpr int kCyclesPerRun = 64;

// Presses a key once the wanted number of samples has been taken: the A
// command sees it at its next block check and returns.
class KeyAfterSamples final : public KeyFeeder {
public:
    KeyAfterSamples(Keyboard& keyboard, const SampleCounter& samples)
        : keyboard_(keyboard), samples_(samples) {}
    void stopAt(std::uint64_t taken) {
        stopAt_ = taken;
        pressed_ = false;
    }
    void onQueueEmpty(KeyRead) override {
        if (!pressed_ && samples_.taken >= stopAt_) pressed_ = keyboard_.push(Key::character('x'));
    }

private:
    Keyboard& keyboard_;
    const SampleCounter& samples_;
    std::uint64_t stopAt_ = 0;
    bool pressed_ = false;
};

struct AutoBench {
    AutoBench() {
        driveFolder = std::filesystem::temp_directory_path() / ("korvalen-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(driveFolder / "TI" / "DTA");
        files.emplace(driveFolder, std::nullopt);
        screen->setScreenMode(9);
        keyboard->setFeeder(&feeder);
        state->checkNumber = -1;  // never qualifies: nothing is saved
        state->portBase = kBase;
    }
    ~AutoBench() {
        files.reset();
        std::filesystem::remove_all(driveFolder);
    }
    std::filesystem::path driveFolder;
    std::unique_ptr<VirtualScreen> screen = std::make_unique<VirtualScreen>();
    std::unique_ptr<Keyboard> keyboard = std::make_unique<Keyboard>();
    FixedClock clock{LocalTime{2026, 12, 20, 9, 30, 15, 0}};
    Console console{*screen, *keyboard, clock};
    SimulatedPort port{kBase, makeLineSource({LineSourceKind::kIdle, {}})};
    std::optional<DosFileSystem> files;
    SampleCounter samples;
    KeyAfterSamples feeder{*keyboard, samples};
    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
};

void reportPerSample(benchmark::State& state, std::uint64_t samples, BenchClock::duration timed) {
    state.SetItemsProcessed(static_cast<std::int64_t>(samples));
    state.counters["ns_per_sample"] =
        std::chrono::duration<double, std::nano>(timed).count() / static_cast<double>(samples);
}

// The fill loop alone, on the same port: the floor of a cycle.
void BM_AutoFillIdle(benchmark::State& state) {
    AutoBench bench;
    PortSampler sampler(bench.port, kBase, 1, bench.samples);
    BlockStamper stamper(systemCaptureClock());
    float captureIndex = 0;
    const auto start = BenchClock::now();
    for (auto _ : state) {
        detail::fillCapture(sampler, bench.state->buffer1.samples, captureIndex, stamper);
        benchmark::DoNotOptimize(bench.state->buffer1.samples.slots().data());
    }
    reportPerSample(state, static_cast<std::uint64_t>(state.iterations()) * kCaptureLength,
                    BenchClock::now() - start);
}
BENCHMARK(BM_AutoFillIdle)->Unit(benchmark::kMicrosecond);

void BM_AutoCycleIdle(benchmark::State& state) {
    AutoBench bench;
    Platform platform{bench.console, bench.port, *bench.files, bench.samples, kBase, 1000};
    std::uint64_t cycles = 0;
    const auto start = BenchClock::now();
    for (auto _ : state) {
        // The key comes after the last cycle's fill, so every run is kCyclesPerRun whole cycles.
        bench.feeder.stopAt(bench.samples.taken + kCyclesPerRun * kCaptureLength);
        autoCapture(*bench.state, platform);
        cycles += kCyclesPerRun;
    }
    const auto timed = BenchClock::now() - start;
    reportPerSample(state, cycles * kCaptureLength, timed);
    state.counters["us_per_cycle"] =
        std::chrono::duration<double, std::micro>(timed).count() / static_cast<double>(cycles);
    // The sampling share of a cycle, from the fill loop timed alone in the same process.
    PortSampler sampler(bench.port, kBase, 1, bench.samples);
    BlockStamper stamper(systemCaptureClock());
    float captureIndex = 0;
    constexpr int kFills = 200;
    const auto fillStart = BenchClock::now();
    for (int fill = 0; fill < kFills; ++fill) {
        detail::fillCapture(sampler, bench.state->buffer1.samples, captureIndex, stamper);
        benchmark::DoNotOptimize(bench.state->buffer1.samples.slots().data());
    }
    const double fillUs =
        std::chrono::duration<double, std::micro>(BenchClock::now() - fillStart).count() / kFills;
    state.counters["duty_cycle"] = fillUs / state.counters["us_per_cycle"];
}
BENCHMARK(BM_AutoCycleIdle)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvalen
