#include "acquisition/block_score.h"

#include "platform/numeric.h"

namespace korvalen {

namespace {
constexpr int kMidLevel = 125;
}  // namespace

// Every deviation is a whole number and no sum of 128 of them comes near 2^24,
// so adding them as integers gives exactly the single-precision sum of the
// checks one by one, in a loop the compiler keeps in registers.
float blockScore(const SampleBuffer& samples, int blockNumber) {
    const int first = kBlockLength * (blockNumber - 1);
    const auto& slots = samples.slots();
    int score = 0;
    for (int slot = first; slot < first + kBlockLength; slot += kBlockCheckStride) {
        const int deviation = add16(kMidLevel, -slots[static_cast<std::size_t>(slot)]);
        score += deviation < 0 ? -deviation : deviation;
    }
    return static_cast<float>(score);
}

}  // namespace korvalen
