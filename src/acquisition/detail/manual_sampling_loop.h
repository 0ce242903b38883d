#pragma once
// The sampling loop of the captures that run round buffer 1 until a key is
// pressed (I, D and Z). One template serves all three: what a capture adds
// to the common pass (the live dot, the pause) is a small policy inlined at
// its place, and how the end is noticed is a callable, so that a benchmark
// can stop after a fixed number of samples without changing the pass.
//
// Per sample: the sample, its store, the index step with the wrap, the
// strobe release and one key check, and nothing else besides the policy.

#include <cstdint>

#include "acquisition/detail/working_index.h"
#include "acquisition/step_delay.h"
#include "display/live_trace.h"
#include "display/trace_arithmetic.h"
#include "shell/buffer_record.h"

namespace korvalen {

class Console;

namespace detail {

// An index outside the ring that ends the loop once a key has been seen.
inline constexpr int kStoppedIndex = 13000;

// D: the pass and nothing more.
struct PlainPass {
    void afterStore(std::int16_t /*sample*/) {}
    void afterStrobe() {}
    void afterKeyCheck() {}
};

// I: one dot per sample, drawn while the strobe is still low, and a fresh
// sweep every 640 samples. The column starts with the ring at 0 and 12800 is
// 20 x 640, so each page shows one aligned block of slots.
class LiveTracePass {
public:
    explicit LiveTracePass(Console& console) : console_(console) {}

    void afterStore(std::int16_t sample) {
        plotLiveSample(console_, liveColumn_, sample);
        ++liveColumn_;
    }
    void afterStrobe() {
        if (liveColumn_ == kPageColumns) {
            liveColumn_ = 0;
            startLiveSweep(console_);
        }
    }
    void afterKeyCheck() {}

private:
    Console& console_;
    int liveColumn_ = 0;
};

// Z: the pause after every sample, also in the pass in which the key is seen.
class DelayPass {
public:
    explicit DelayPass(const StepDelay& delay) : delay_(delay) {}

    void afterStore(std::int16_t /*sample*/) {}
    void afterStrobe() {}
    void afterKeyCheck() { static_cast<void>(delay_.pause()); }

private:
    const StepDelay& delay_;
};

// Samples into `samples` from slot `captureIndex` round the 12,800 slots until
// `keySeen()` is true; `stopIndex` then holds the slot after the last sample
// and `captureIndex` the stopped value.
template <class Sampler, class Pass, class KeySeen>
void sampleRing(Sampler& sampler, SampleBuffer& samples, float& captureIndex, float& stopIndex, Pass& pass,
                KeySeen&& keySeen) {
    constexpr int kRingLength = kCaptureLength;
    WorkingIndex index(captureIndex);
    while (index.value < kRingLength) {
        const std::int16_t sample = sampler.readSample();
        samples[checkedSlot(index.value)] = sample;
        pass.afterStore(sample);
        index.value += 1;
        sampler.releaseStrobe();
        pass.afterStrobe();
        if (index.value == kRingLength) index.value = 0;
        if (keySeen()) {
            stopIndex = static_cast<float>(index.value);
            index.value = kStoppedIndex;
        }
        pass.afterKeyCheck();
    }
}

}  // namespace detail
}  // namespace korvalen
