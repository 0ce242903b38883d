#pragma once
// A logic analyzer for tests, in place of libsigrok: each stream it starts
// has its samples delivered at once (sample n of stream k is (n + k * 100)
// mod 256, so that two streams differ), and then ends or stalls as told, the
// fault sitting between the device and the ring. A start with no stream left
// is a device that cannot be re-opened.

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/errors.h"
#include "platform/port/analyzer_device.h"
#include "platform/port/sample_ring.h"

namespace korvalen::testing {

class FakeAnalyzer final : public AnalyzerDevice {
public:
    enum class Then { kEnds, kStalls };
    struct Stream {
        std::uint64_t samples = 0;
        Then then = Then::kStalls;
    };

    explicit FakeAnalyzer(std::vector<Stream> streams, std::size_t ringCapacity = std::size_t{1} << 17,
                          std::chrono::nanoseconds stallLimit = std::chrono::milliseconds(200))
        : streams_(std::move(streams)), ringCapacity_(ringCapacity), stallLimit_(stallLimit) {}

    [[nodiscard]] static std::uint8_t sampleOf(int stream, std::uint64_t n) {
        return static_cast<std::uint8_t>((n + static_cast<std::uint64_t>(stream) * 100) % 256);
    }

    [[nodiscard]] StreamStart startStreaming() override {
        ++starts;
        if (ring_ && !failed_) return {ring_.get(), false};
        if (next_ == streams_.size()) throw SystemError{errc::kDeviceIoError};
        const int stream = static_cast<int>(next_);
        const Stream& plan = streams_[next_++];
        ring_ = std::make_unique<SampleRing>(ringCapacity_);
        failed_ = false;
        ring_->publish(
            plan.samples, [&](std::uint64_t n) { return sampleOf(stream, n); }, SampleRing::nowNs());
        if (plan.then == Then::kEnds) ring_->finish();
        return {ring_.get(), true};
    }
    void captureEnded() noexcept override { ++capturesEnded; }
    void streamFailed() noexcept override {
        ++failures;
        failed_ = true;
    }
    [[nodiscard]] std::uint64_t samplerateHz() const override { return 1'000'000; }
    [[nodiscard]] std::chrono::nanoseconds stallLimit() const override { return stallLimit_; }
    [[nodiscard]] std::string describe() const override { return "fake analyzer"; }

    // The ring of the stream running, for a test that delivers more itself.
    [[nodiscard]] SampleRing& ring() { return *ring_; }

    int starts = 0;
    int capturesEnded = 0;
    int failures = 0;

private:
    std::vector<Stream> streams_;
    std::size_t ringCapacity_;
    std::chrono::nanoseconds stallLimit_;
    std::size_t next_ = 0;
    std::unique_ptr<SampleRing> ring_;
    bool failed_ = false;
};

}  // namespace korvalen::testing
