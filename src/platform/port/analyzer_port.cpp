#include "platform/port/analyzer_port.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <thread>

#include "platform/errors.h"

namespace korvalen {
namespace {

// A device delivers in bursts (a USB transfer, a timer tick of the demo), so
// the loop is often ahead. It spins for a short while, which costs nothing
// when the next burst is close, then sleeps in steps short enough that the
// ring, sized for a quarter second, never fills meanwhile.
constexpr std::int64_t kSpinTimeNs = 50'000;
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
        // The stream went on between captures: this capture goes on with the
        // sample after the last one taken, or with the newest when the ring
        // has lost that one meanwhile. What it lost lies before the capture,
        // so it is no gap of this one.
        // (A Z pause may have left the loop beyond what was delivered: it
        // stays there, for its samples were passed over, not taken.)
        const std::uint64_t published = ring_->published();
        if (published > next_ && published - next_ > ring_->capacity()) next_ = published - 1;
    }
    available_ = next_;
    restartTimebase();
    turnStarted_ = false;
    samplesOwed_ = 0;
}

void AnalyzerPort::endCapture() noexcept {
    if (ring_ == nullptr) return;
    ring_ = nullptr;
    available_ = next_;
    device_->captureEnded();
}

std::string AnalyzerPort::describe() const {
    return device_->describe();
}

void AnalyzerPort::restartTimebase() {
    timebaseStart_ = next_;
    skipped_ = 0;
    passedOver_ = 0;
    longestStretch_ = 0;
    stretch_ = 0;
    stretchEnd_ = UINT64_MAX;
}

std::optional<DeviceTimebase> AnalyzerPort::takeDeviceTimebase() {
    DeviceTimebase timebase{.sampleRateHz = static_cast<double>(device_->samplerateHz())};
    const std::uint64_t taken = next_ - timebaseStart_ - skipped_ - passedOver_;
    // Skips are the gaps; passing over is how far apart Z's samples lie.
    if (taken > 0)
        timebase.samplesApart = static_cast<double>(taken + passedOver_) / static_cast<double>(taken);
    timebase.longestGapSamples =
        std::max(0.0, static_cast<double>(longestStretch_ + 1) - timebase.samplesApart);
    restartTimebase();
    return timebase;
}

void AnalyzerPort::passOver(std::uint64_t count) {
    // A move that starts where the last one ended, with no sample taken
    // between (Z's pause, then an overrun), lengthens the same stretch.
    if (next_ != stretchEnd_) stretch_ = 0;
    stretch_ += count;
    next_ += count;
    stretchEnd_ = next_;
    longestStretch_ = std::max(longestStretch_, stretch_);
}

void AnalyzerPort::skipTo(std::uint64_t sample) {
    skipped_ += sample - next_;
    passOver(sample - next_);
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
    passedOver_ += stretch;
    passOver(stretch);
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
    available_ = next_;
    device_->streamFailed();
    throw SystemError{errc::kDeviceIoError};
}

void AnalyzerPort::waitForSamples() {
    if (ring_ == nullptr) throw std::logic_error("a sample was taken outside a capture");
    const std::int64_t waitStartNs = SampleRing::nowNs();
    const std::int64_t stallLimitNs = device_->stallLimit().count();
    for (unsigned spins = 0;; ++spins) {
        const std::uint64_t published = ring_->published();
        if (published > next_) {
            if (published - next_ > ring_->capacity()) skipTo(published - 1);
            available_ = published;
            const std::int64_t now = SampleRing::nowNs();
            if (!turnStarted_) {
                // Z's first turn begins with the capture's first sample.
                turnStarted_ = true;
                turnStartNs_ = now;
            } else {
                // The device sampled on while this turn waited for a delivery
                // of what it had sampled before: the wait is no part of the
                // turn, else the next sample would lie that much further on.
                turnStartNs_ += now - waitStartNs;
            }
            return;
        }
        // The producer publishes before it finishes, so a second look at
        // what was published tells whether anything came before the end.
        // After a pause the loop may stand beyond the last sample.
        if (ring_->finished() && ring_->published() <= next_) failStream();
        if (spins % kSpinsPerClockRead != 0) {
            cpuRelax();
            continue;
        }
        const std::int64_t now = SampleRing::nowNs();
        if (now - ring_->deliveredAtNs() > stallLimitNs) failStream();
        if (now - waitStartNs > kSpinTimeNs) std::this_thread::sleep_for(kSleepStep);
    }
}

}  // namespace korvalen
