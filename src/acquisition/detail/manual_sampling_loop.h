#pragma once
// The sampling loop of the captures that run round buffer 1 until a key is
// pressed (I, D and Z). One template serves all three: what a capture adds
// to the common pass (the live dot, the pause) is a small policy inlined at
// its place, and how the end is noticed is a callable, so that a benchmark
// can stop after a fixed number of samples without changing the pass.
//
// Per sample: the sample, its store, the index step, the strobe release and
// one key check, and nothing else besides the policy. The ring's wrap falls
// on a block's end, so the wrap and the capture clock's stamp are made once
// per block of kStampStride samples, between two samples.

#include <cstdint>

#include "acquisition/capture_timer.h"
#include "acquisition/detail/working_index.h"
#include "acquisition/step_delay.h"
#include "display/live_trace.h"
#include "display/trace_arithmetic.h"
#include "platform/input/keyboard.h"
#include "platform/port/port_io.h"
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
// A port that streams from a device then moves on by the time that passed,
// so that the pause spaces the samples as it does on the parallel port. A
// Break or an end request (a closed window, SIGTERM) cuts a pause short.
class DelayPass {
public:
    DelayPass(const StepDelay& delay, PortIo& port, const Keyboard& keyboard)
        : delay_(delay), port_(port), keyboard_(keyboard) {}

    void afterStore(std::int16_t /*sample*/) {}
    void afterStrobe() {}
    void afterKeyCheck() {
        static_cast<void>(delay_.pause([this] { return keyboard_.interruptPending(); }));
        port_.afterPause();
    }

private:
    const StepDelay& delay_;
    PortIo& port_;
    const Keyboard& keyboard_;
};

// Samples into `samples` from slot `captureIndex` round the 12,800 slots until
// `keySeen()` is true; `stopIndex` then holds the slot after the last sample
// (0 when that was slot 12799) and `captureIndex` the stopped value. A start
// outside the ring raises 9 before its first sample.
template <class Sampler, class Pass, class KeySeen>
void sampleRing(Sampler& sampler, SampleBuffer& samples, float& captureIndex, float& stopIndex, Pass& pass,
                KeySeen&& keySeen, BlockStamper& stamper) {
    constexpr int kRingLength = kCaptureLength;
    WorkingIndex index(captureIndex);
    while (index.value < kRingLength) {
        // Once a block's first slot lies in the ring, all of its slots do, so
        // the samples need no range check of their own.
        const int blockStart = checkedSlot(index.value);
        const int blockEnd = (blockStart | (kStampStride - 1)) + 1;
        if (blockStart % kStampStride == 0) stamper.stampBlock(blockStart);
        do {
            const std::int16_t sample = sampler.readSample();
            samples[index.value] = sample;
            pass.afterStore(sample);
            index.value += 1;
            sampler.releaseStrobe();
            pass.afterStrobe();
            if (keySeen()) {
                stopIndex = static_cast<float>(index.value == kRingLength ? 0 : index.value);
                index.value = kStoppedIndex;
                pass.afterKeyCheck();
                return;
            }
            pass.afterKeyCheck();
        } while (index.value < blockEnd);
        if (index.value == kRingLength) index.value = 0;
    }
}

}  // namespace detail
}  // namespace korvalen
