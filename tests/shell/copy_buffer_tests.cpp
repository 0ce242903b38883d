/*
 * Runs copyBuffer on records filled with recognisable values and checks which parts of the target
 * change. One case copies a filled record over another; the other copies a default record over a
 * filled one, so that leftovers of the old label would show. Both select screen mode 9 before the
 * copy, which is also given a message to display.
 */
#include <gtest/gtest.h>

#include "shell/buffer_record.h"
#include "shell/copy_buffer.h"
#include "support/test_platform.h"

namespace korvalen {
namespace {

// Sample values run from base to base + 6, so base 10 gives 10 to 16 and base 100 gives 100 to
// 106; no sample filled in one of those records can pass for one of the other.
BufferRecord labelled(std::int16_t base, const std::string& tag) {
    BufferRecord record;
    for (int slot = 0; slot < kCaptureLength; ++slot)
        record.samples[slot] = static_cast<std::int16_t>(base + slot % 7);
    record.captureDate = "01-02-2026";
    record.captureTime = "03:04:05";
    record.callsign = "CALL " + tag;
    record.comments = "COMMENT " + tag;
    record.stopIndex = 4321;
    record.spareText = {"S1 " + tag, "S2 " + tag, "S3 " + tag};
    record.spareCount = {static_cast<std::int16_t>(base), 2, 3};
    record.timing = CaptureTiming{{2026, 1, 2, 3, 4, 5, base}, 12800, 64'000'000, 200'000.0 + base, base};
    return record;
}

TEST(CopyBuffer, CopiesSamplesAndLabelButKeepsTheTargetsSpareFieldsAndLastSlot) {
    testing::TestPlatform t;
    t.screen.setScreenMode(9);
    const BufferRecord source = labelled(10, "A");
    BufferRecord target = labelled(100, "B");
    target.samples[12800] = 0;

    copyBuffer(t.console, source, target, kCopyOneToTwoMessage);

    // ASSERT stops at the first wrong slot instead of reporting thousands.
    for (int slot = 0; slot < kCaptureLength; ++slot)
        ASSERT_EQ(target.samples[slot], source.samples[slot]) << slot;
    EXPECT_EQ(target.samples[12800], 0);
    EXPECT_EQ(target.captureDate, source.captureDate);
    EXPECT_EQ(target.captureTime, source.captureTime);
    EXPECT_EQ(target.callsign, "CALL A");
    EXPECT_EQ(target.comments, "COMMENT A");
    EXPECT_EQ(target.stopIndex, 4321.0f);
    EXPECT_EQ(target.timing, source.timing);  // how the samples were taken goes with them
    EXPECT_EQ(target.spareText[0], "S1 B");
    EXPECT_EQ(target.spareCount[0], 100);
    EXPECT_EQ(t.screen.rowText(4).substr(0, 47), "         COPYING DATA FROM BUFFER 1 TO BUFFER 2");
}

TEST(CopyBuffer, CopyingAnEmptyBufferEmptiesTheLabel) {
    testing::TestPlatform t;
    t.screen.setScreenMode(9);
    const BufferRecord empty;
    BufferRecord target = labelled(5, "X");
    copyBuffer(t.console, empty, target, kCopyTwoToOneMessage);
    EXPECT_TRUE(target.captureDate.empty());
    EXPECT_TRUE(target.callsign.empty());
    EXPECT_EQ(target.stopIndex, 0.0f);
    EXPECT_EQ(target.samples[0], 0);
    // The target began with a timing, so its absence here was taken over from the source.
    EXPECT_FALSE(target.timing);
    EXPECT_EQ(target.spareText[2], "S3 X");
}

}  // namespace
}  // namespace korvalen
