/*
 * Checks how a capture held as a ring of slots is walked, either from slot 0 or in time order from
 * the stop position. The first test pairs stop positions with the start slot each must give and
 * follows the ring round from there. The second gives stops that have no time order, which must
 * raise ExportError for kTime while kSlots still works. Both take the fixture's known capture and
 * vary only its stop.
 */
#include <gtest/gtest.h>

#include <limits>

#include "export/export_error.h"
#include "export/ordered_capture.h"
#include "export_fixture.h"

namespace korvalen {
namespace {

TEST(OrderedCapture, WalksTheCapturedSlotsOnceFromItsFirstSlot) {
    struct Case {
        float stopIndex;
        SampleOrder order;
        int firstSlot;
    };
    const Case cases[] = {
        {5000, SampleOrder::kSlots, 0},
        {5000, SampleOrder::kTime, 5000},
        {0, SampleOrder::kTime, 0},
        {12799, SampleOrder::kTime, 12799},
        // A loaded stop of 12800 is where the ring comes round.
        {12800, SampleOrder::kTime, 0},
        // Slots are addressed halves to even, as everywhere in the program.
        {1000.5f, SampleOrder::kTime, 1000},
        {1001.5f, SampleOrder::kTime, 1002},
    };
    const BufferRecord base = testing::knownCapture();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stopIndex);
        BufferRecord record = base;
        record.stopIndex = c.stopIndex;
        const OrderedCapture capture(record, c.order);
        EXPECT_EQ(capture.firstSlot(), c.firstSlot);
        EXPECT_EQ(capture.slotAt(0), c.firstSlot);
        // With first slot 5000 the last position is (5000 + 12799) % 12800 = 4999, the slot just
        // before the start.
        EXPECT_EQ(capture.slotAt(kCaptureLength - 1), (c.firstSlot + kCaptureLength - 1) % kCaptureLength);
        // First slot 5000 reaches slot 0 at position 7800. First slot 0 asks for position 12800,
        // one past the last, so sampleAt has to wrap there as well.
        EXPECT_EQ(capture.sampleAt(kCaptureLength - c.firstSlot), record.samples[0]) << "round the ring to 0";
    }
}

TEST(OrderedCapture, TimeOrderNeedsAStopThatIsASlot) {
    // 12801 is the first whole stop above the accepted 12800. NaN compares false with every
    // number, so a check that only asks "below 0 or above the end" would let it through.
    const float cases[] = {-1, 12801, 2e7f, std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN()};
    for (const float stopIndex : cases) {
        SCOPED_TRACE(stopIndex);
        const BufferRecord record = testing::knownCapture(stopIndex);
        EXPECT_THROW(static_cast<void>(OrderedCapture(record, SampleOrder::kTime)), ExportError);
        EXPECT_EQ(OrderedCapture(record, SampleOrder::kSlots).firstSlot(), 0) << "slot order does not care";
    }
    try {
        static_cast<void>(OrderedCapture(testing::knownCapture(2e7f), SampleOrder::kTime));
        ADD_FAILURE() << "no error";
    } catch (const ExportError& error) {
        EXPECT_STREQ(
            error.what(),
            "stop position 2E+07 is not a slot of the capture, so there is no time order (use --order "
            "slots)");
    }
}

}  // namespace
}  // namespace korvalen
