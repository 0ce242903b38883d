#pragma once
// A logic analyzer for the benchmarks, whose deliveries the benchmark makes
// itself between two timed runs, so that a figure is the logic thread's side
// of taking from the ring alone: the compare with what was delivered, the
// load, the overwrite check. Sample n is n mod 256.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/port/analyzer_device.h"
#include "platform/port/analyzer_port.h"
#include "platform/port/sample_ring.h"

namespace korvalen {

class BenchAnalyzer final : public AnalyzerDevice {
public:
    [[nodiscard]] StreamStart startStreaming() override {
        const bool fresh = !started_;
        started_ = true;
        return {&ring_, fresh};
    }
    void captureEnded() noexcept override {}
    void streamFailed() noexcept override {}
    // An FX2 analyzer's fastest rate.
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

// The port and the device behind it, which the port owns.
struct BenchAnalyzerPort {
    explicit BenchAnalyzerPort(std::uint16_t base) {
        auto owned = std::make_unique<BenchAnalyzer>();
        device = owned.get();
        port = std::make_unique<AnalyzerPort>(base, std::move(owned));
    }
    BenchAnalyzer* device;
    std::unique_ptr<AnalyzerPort> port;
};

}  // namespace korvalen
