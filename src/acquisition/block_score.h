#pragma once
// How far one block of an automatic capture lies from the mid level 125:
// the sum of the distances of every fifth slot of the block. A capture is
// saved as soon as one block scores below the check number.

#include "shell/buffer_record.h"

namespace korvalen {

inline constexpr int kBlockLength = 640;
inline constexpr int kBlocksPerCapture = kCaptureLength / kBlockLength;  // 20
// Every fifth slot is checked: 128 per block.
inline constexpr int kBlockCheckStride = 5;

// Block 1..20 covers slots 640 x (block - 1) up to 640 x block - 1 and checks
// every fifth of them. Each checked slot adds between 0 (a sample of 125) and
// 130 (255); the sum is kept in single precision, where every score up to the
// largest, 128 x 130 = 16640, is exact. 125 minus a slot is signed 16-bit
// arithmetic: a loaded slot below -32643 raises 6.
[[nodiscard]] float blockScore(const SampleBuffer& samples, int blockNumber);

}  // namespace korvalen
