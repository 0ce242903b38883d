/*
 * Checks `blockScore`, which adds up how far every fifth sample of a 640-slot block lies from 125.
 * A table of whole capture buffers, built by `filled`, covers the extremes, the slots that must
 * not count and the block edges. A separate test expects an error instead of a score when one
 * distance is too large.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "acquisition/block_score.h"
#include "platform/errors.h"

namespace korvalen {
namespace {

// Sets slots 0 to kCaptureLength - 1 to one value and then applies the listed exceptions, so an
// exception wins over the background.
SampleBuffer filled(std::int16_t value, std::initializer_list<std::pair<int, std::int16_t>> slots = {}) {
    SampleBuffer samples;
    for (int slot = 0; slot < kCaptureLength; ++slot) samples[slot] = value;
    for (const auto& [slot, slotValue] : slots) samples[slot] = slotValue;
    return samples;
}

TEST(BlockScore, SumsTheDistanceFrom125OfEveryFifthSlot) {
    struct Case {
        const char* name;
        SampleBuffer samples;
        int blockNumber;
        float score;
    };
    // Block 1 checks slots 0, 5, up to 635. With 120 everywhere and 130 in slot 5, 127 slots lie 5
    // below and one 5 above, which gives 640.
    const Case cases[] = {
        {"all at the mid level", filled(125), 1, 0},
        {"all 0: 128 x 125", filled(0), 1, 16000},
        {"all 255: the largest score, 128 x 130", filled(255), 7, 16640},
        {"above and below count alike", filled(120, {{5, 130}}), 1, 127 * 5 + 5},
        {"only every fifth slot counts", filled(125, {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {639, 0}}), 1, 0},
        {"the last checked slot of block 1", filled(125, {{635, 0}}), 1, 125},
        {"block 2 starts at slot 640", filled(125, {{635, 0}, {640, 255}}), 2, 130},
        // The automatic capture's six markers end the buffer; 12795 is a checked slot.
        {"block 20 holds marker 12795",
         filled(125, {{12794, 255}, {12795, 255}, {12796, 255}, {12797, 255}, {12798, 255}, {12799, 255}}),
         20, 130},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(blockScore(c.samples, c.blockNumber), c.score);
    }
}

TEST(BlockScore, ALoadedSampleBeyondTheSixteenBitDistanceRaisesOverflow) {
    // 125 - (-32700) does not fit a signed 16-bit integer.
    try {
        static_cast<void>(blockScore(filled(125, {{0, -32700}}), 1));
        FAIL() << "no error raised";
    } catch (const SystemError& error) {
        EXPECT_EQ(error.code, errc::kOverflow);
    }
}

}  // namespace
}  // namespace korvalen
