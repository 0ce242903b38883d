#pragma once
// The sampling loop of the automatic capture: exactly 12,800 samples into
// slots 0..12799, without a key check, a drawing or a wrap, so that it runs
// at the highest rate any capture reaches. Slot 12800 is never written.
// The capture clock is read once per block, before the block's first sample.

#include "acquisition/capture_timer.h"
#include "acquisition/detail/working_index.h"
#include "shell/buffer_record.h"

namespace korvalen::detail {

template <class Sampler>
void fillCapture(Sampler& sampler, SampleBuffer& samples, float& captureIndex, BlockStamper& stamper) {
    constexpr int kEnd = kCaptureLength;
    WorkingIndex index(captureIndex);
    index.value = 0;
    // Every slot lies in 0..12799 by construction, so none needs the range check.
    while (index.value < kEnd) {
        stamper.stampBlock(index.value);
        const int blockEnd = index.value + kStampStride;
        do {
            samples[index.value] = sampler.readSample();
            index.value += 1;
            sampler.releaseStrobe();
        } while (index.value < blockEnd);
    }
}

}  // namespace korvalen::detail
