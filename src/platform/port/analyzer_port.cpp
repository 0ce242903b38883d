#include "platform/port/analyzer_port.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <thread>

#include "platform/errors.h"

namespace korvalen {
namespace {

using SteadyClock = std::chrono::steady_clock;

// A device delivers in bursts (a USB transfer, a timer tick of the demo), so
// the loop is often ahead. It spins for a short while, which costs nothing
// when the next burst is close, then sleeps in steps short enough that the
// ring, sized for a quarter second, never fills meanwhile.
constexpr auto kSpinTime = std::chrono::microseconds(50);
constexpr auto kSleepStep = std::chrono::microseconds(100);
constexpr unsigned kSpinsPerClockRead = 64;

void cpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

}  // namespace

AnalyzerPort::AnalyzerPort(std::uint16_t base, std::unique_ptr<AnalyzerDevice> device)
    : registers_(base), device_(std::move(device)) {}

void AnalyzerPort::beginCapture() {
    const StreamStart start = device_->startStreaming();
    ring_ = start.ring;
    if (start.fresh) {
        next_ = 0;
    } else {
        // The stream went on between captures: this capture begins with the
        // oldest sample still in the ring. What the ring lost meanwhile lies
        // before the capture, so it counts as no skip of this one.
        const std::uint64_t published = ring_->published();
        if (published - next_ > ring_->capacity()) next_ = published - 1;
    }
    available_ = next_;
    stats_ = AnalyzerCaptureStats{.firstSample = next_, .nextSample = next_};
    turnStarted_ = false;
    samplesOwed_ = 0;
}

void AnalyzerPort::endCapture() noexcept {
    if (ring_ == nullptr) return;
    stats_.nextSample = next_;
    ring_ = nullptr;
    available_ = next_;
    device_->captureEnded();
}

AnalyzerCaptureStats AnalyzerPort::captureStats() const {
    AnalyzerCaptureStats stats = stats_;
    if (ring_ != nullptr) stats.nextSample = next_;
    return stats;
}

std::string AnalyzerPort::describe() const {
    return device_->describe();
}

void AnalyzerPort::skipTo(std::uint64_t sample) {
    const std::uint64_t stretch = sample - next_;
    stats_.skipped += stretch;
    stats_.largestSkip = std::max(stats_.largestSkip, stretch);
    next_ = sample;
}

void AnalyzerPort::afterPause() {
    if (ring_ == nullptr) return;
    const std::int64_t now = SampleRing::nowNs();
    samplesOwed_ +=
        static_cast<double>(now - turnStartNs_) * 1e-9 * static_cast<double>(device_->samplerateHz());
    turnStartNs_ = now;
    // The sample just taken was the turn's own; a turn shorter than a sample
    // period still takes the next one, as no device can be read faster.
    const double whole = std::floor(samplesOwed_);
    samplesOwed_ -= whole;
    if (whole <= 1) return;
    const auto stretch = static_cast<std::uint64_t>(whole) - 1;
    stats_.passedOver += stretch;
    stats_.largestPassOver = std::max(stats_.largestPassOver, stretch);
    next_ += stretch;
}

std::uint8_t AnalyzerPort::takeAfterOverrun() {
    for (;;) {
        const std::uint64_t published = ring_->published();
        skipTo(published - 1);
        available_ = published;
        const std::uint8_t sample = ring_->at(next_);
        if (!ring_->overwritten(next_)) {
            ++next_;
            return sample;
        }
    }
}

void AnalyzerPort::failStream() {
    stats_.nextSample = next_;
    available_ = next_;
    device_->streamFailed();
    throw SystemError{errc::kDeviceIoError};
}

void AnalyzerPort::waitForSamples() {
    if (ring_ == nullptr) throw std::logic_error("a sample was taken outside a capture");
    const auto waitStart = SteadyClock::now();
    const std::int64_t stallLimitNs = device_->stallLimit().count();
    for (unsigned spins = 0;; ++spins) {
        const std::uint64_t published = ring_->published();
        if (published > next_) {
            if (published - next_ > ring_->capacity()) skipTo(published - 1);
            available_ = published;
            // Z's first turn begins with the capture's first sample.
            if (!turnStarted_) {
                turnStarted_ = true;
                turnStartNs_ = SampleRing::nowNs();
            }
            return;
        }
        // The producer publishes before it finishes, so a second look at
        // what was published tells whether anything came before the end.
        if (ring_->finished() && ring_->published() == next_) failStream();
        if (spins % kSpinsPerClockRead != 0) {
            cpuRelax();
            continue;
        }
        if (SampleRing::nowNs() - ring_->deliveredAtNs() > stallLimitNs) failStream();
        if (SteadyClock::now() - waitStart > kSpinTime) std::this_thread::sleep_for(kSleepStep);
    }
}

}  // namespace korvalen
