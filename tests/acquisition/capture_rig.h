#pragma once
// What the capture tests run on: the shared test platform with a simulated
// port whose device presents a chosen sample sequence, a clock that can
// advance between readings, the ProgramState as start-up leaves it, and keys
// released when the capture reaches a given sample or a key wait.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/platform.h"
#include "platform/port/line_source.h"
#include "platform/port/simulated_port.h"
#include "platform/timing/capture_clock.h"
#include "shell/buffer_record.h"
#include "shell/program_state.h"
#include "support/test_platform.h"

namespace korvalen::testing {

using SampleSequence = std::function<std::uint8_t(std::uint64_t)>;

// The n-th sample taken (from 0) is n mod 256.
[[nodiscard]] inline std::uint8_t rampSample(std::uint64_t n) {
    return static_cast<std::uint8_t>(n % 256);
}

class SequenceSource final : public LineSource {
public:
    explicit SequenceSource(SampleSequence sampleAt) : sampleAt_(std::move(sampleAt)) {}
    [[nodiscard]] std::uint8_t next() override { return sampleAt_(taken_++); }
    [[nodiscard]] std::string describe() const override { return "test sequence"; }

private:
    SampleSequence sampleAt_;
    std::uint64_t taken_ = 0;
};

// Gives the listed times one per reading and then keeps the last.
class SteppingClock final : public Clock {
public:
    explicit SteppingClock(std::vector<LocalTime> times) : times_(std::move(times)) {}
    [[nodiscard]] LocalTime now() override {
        return next_ + 1 < times_.size() ? times_[next_++] : times_.back();
    }

private:
    std::vector<LocalTime> times_;
    std::size_t next_ = 0;
};

// The capture clock of the tests, in nanoseconds: a microsecond passes with
// every sample taken, and once `stallAfter` samples have been taken the clock
// jumps ahead by `stallNs`, as if the loop had been pre-empted there. Its
// CLOCK_MONOTONIC agrees, unless told that the machine slept through part of
// the capture, which the ticks counted and the monotonic clock did not.
class SampleDrivenClock final : public CaptureClock {
public:
    static constexpr std::uint64_t kSampleNs = 1'000;

    explicit SampleDrivenClock(const SampleCounter& counter) : counter_(counter) {}
    void stallOnce(std::uint64_t stallAfter, std::uint64_t stallNs) {
        stallAfter_ = stallAfter;
        stallNs_ = stallNs;
    }
    // The same, for a stall the monotonic clock does not count (a suspend).
    void sleepOnce(std::uint64_t sleepAfter, std::uint64_t sleepNs) {
        stallOnce(sleepAfter, sleepNs);
        monotonicSleeps_ = true;
    }

    [[nodiscard]] ClockReading beginSpan() override {
        const std::uint64_t now = ticks();
        return {now, static_cast<std::int64_t>(now)};
    }
    [[nodiscard]] std::uint64_t ticks() override { return counter_.taken * kSampleNs + stalled(); }
    [[nodiscard]] ClockSpan endSpan(const ClockReading& begin) override {
        const std::uint64_t now = ticks();
        return measuredSpan(begin, {now, static_cast<std::int64_t>(now - (monotonicSleeps_ ? stalled() : 0))},
                            1.0);
    }
    [[nodiscard]] double nanosecondsPerTick() override { return 1.0; }

private:
    [[nodiscard]] std::uint64_t stalled() const {
        return stallNs_ > 0 && counter_.taken > stallAfter_ ? stallNs_ : 0;
    }

    const SampleCounter& counter_;
    std::uint64_t stallAfter_ = 0;
    std::uint64_t stallNs_ = 0;
    bool monotonicSleeps_ = false;
};

// Keys typed while a command runs, step by step in order: a step waits either
// for a poll of a sampling loop that finds `samples` taken, or for a key wait.
// A key wait with no step left to give fails the test instead of hanging it.
class ScheduledKeys final : public KeyFeeder {
public:
    using Hook = std::function<void()>;

    ScheduledKeys(Keyboard& keyboard, const SampleCounter& counter)
        : keyboard_(keyboard), counter_(counter) {}

    ScheduledKeys& afterSamples(std::uint64_t samples, std::string_view keys, Hook onRelease = {}) {
        steps_.push_back({false, samples, std::string(keys), std::move(onRelease)});
        return *this;
    }
    ScheduledKeys& atKeyWait(std::string_view keys, Hook onRelease = {}) {
        steps_.push_back({true, 0, std::string(keys), std::move(onRelease)});
        return *this;
    }

    // Polls that found the queue empty.
    [[nodiscard]] int emptyPolls() const { return emptyPolls_; }

    void onQueueEmpty(KeyRead read) override {
        if (read == KeyRead::kPoll) ++emptyPolls_;
        if (next_ < steps_.size()) {
            Step& step = steps_[next_];
            const bool due = step.atKeyWait ? read == KeyRead::kWait
                                            : read == KeyRead::kPoll && counter_.taken >= step.samples;
            if (due) {
                ++next_;
                if (step.onRelease) step.onRelease();
                for (const char c : step.keys) {
                    if (!keyboard_.push(Key::character(c))) throw std::runtime_error("key queue full");
                }
                return;
            }
        }
        if (read == KeyRead::kWait) throw std::runtime_error("a key wait found no key left to type");
    }

private:
    struct Step {
        bool atKeyWait = false;
        std::uint64_t samples = 0;
        std::string keys;
        Hook onRelease;
    };
    Keyboard& keyboard_;
    const SampleCounter& counter_;
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    int emptyPolls_ = 0;
};

// The ring after `taken` ramp samples: each slot holds the last sample that
// went into it, and five markers end at the stop position, at slot 4 at least.
[[nodiscard]] inline SampleBuffer expectedRing(std::uint64_t taken) {
    SampleBuffer expected;
    const std::uint64_t first = taken > kCaptureLength ? taken - kCaptureLength : 0;
    for (std::uint64_t n = first; n < taken; ++n)
        expected[static_cast<int>(n % kCaptureLength)] = rampSample(n);
    const int markerEnd = std::max(4, static_cast<int>(taken % kCaptureLength));
    for (int slot = markerEnd - 4; slot <= markerEnd; ++slot) expected[slot] = kMarkerValue;
    return expected;
}

inline constexpr std::uint16_t kTestPortBase = 0x378;
inline constexpr LocalTime kCaptureTime{1990, 7, 4, 13, 45, 30, 0};

struct CaptureRig {
    explicit CaptureRig(const SampleSequence& sampleAt = rampSample,
                        std::vector<LocalTime> times = {kCaptureTime})
        : port(kTestPortBase, std::make_unique<SequenceSource>(sampleAt)),
          clock(std::move(times)),
          console(test.screen, test.keyboard, clock),
          captureClock(test.samples),
          platform{console, port, *test.files, test.samples, kTestPortBase, 0, captureClock},
          keys(test.keyboard, test.samples) {
        test.keyboard.setFeeder(&keys);
        console.setScreenMode(9);
        state.buffer1.captureDate = "01-02-1990";
        state.buffer1.captureTime = "08:00:00";
        state.checkNumber = 800;
        state.portBase = kTestPortBase;
        state.dataIdleValue = 1;
    }

    [[nodiscard]] std::uint64_t samplesTaken() const { return test.samples.taken; }

    TestPlatform test;
    SimulatedPort port;
    SteppingClock clock;
    Console console;
    SampleDrivenClock captureClock;
    Platform platform;
    ProgramState state;
    ScheduledKeys keys;
};

[[nodiscard]] inline std::string trimRight(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// A row of the text grid without its trailing blanks.
[[nodiscard]] inline std::string trimmedRow(const CaptureRig& rig, int row) {
    return trimRight(rig.test.screen.rowText(row));
}

}  // namespace korvalen::testing
