#include "acquisition/block_score.h"

#include "platform/numeric.h"

namespace korvalen {

namespace {
constexpr int kMidLevel = 125;
}  // namespace

float blockScore(const SampleBuffer& samples, int blockNumber) {
    const float blockEnd = static_cast<float>(kBlockLength * blockNumber);
    float checkPosition = static_cast<float>(kBlockLength * (blockNumber - 1));
    float score = 0;
    while (checkPosition < blockEnd) {
        float deviation = add16(kMidLevel, -samples.at(checkPosition));
        if (deviation < 0) deviation *= -1;
        score += deviation;
        checkPosition += kBlockCheckStride;
    }
    return score;
}

}  // namespace korvalen
