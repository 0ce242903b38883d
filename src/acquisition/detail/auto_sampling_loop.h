#pragma once
// The sampling loop of the automatic capture: exactly 12,800 samples into
// slots 0..12799, without a key check, a drawing or a wrap, so that it runs
// at the highest rate any capture reaches. Slot 12800 is never written.

#include "acquisition/detail/working_index.h"
#include "shell/buffer_record.h"

namespace korvalen::detail {

template <class Sampler>
void fillCapture(Sampler& sampler, SampleBuffer& samples, float& captureIndex) {
    constexpr int kEnd = kCaptureLength;
    WorkingIndex index(captureIndex);
    index.value = 0;
    while (index.value < kEnd) {
        samples[checkedSlot(index.value)] = sampler.readSample();
        index.value += 1;
        sampler.releaseStrobe();
    }
}

}  // namespace korvalen::detail
