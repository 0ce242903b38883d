/*
 * Checks how slotOf turns a fractional sample index into a whole slot, running one table of cases
 * through either a value check or an expected SystemError.
 */
#include <gtest/gtest.h>

#include <limits>

#include "shell/buffer_record.h"

namespace korvalen {
namespace {

TEST(BufferRecord, SlotOfRoundsHalvesToEvenAndRefusesIndexesOutsideTheBuffer) {
    struct Case {
        float index;
        int slot;  // -1: error 9
    };
    // The bounds apply after rounding: 12800.5 is a tie and falls to the even 12800, while
    // 12800.75 becomes 12801 and is refused.
    const Case cases[] = {
        {0.0f, 0},      {361.5f, 362},
        {362.5f, 362},  {12799.0f, 12799},
        {-0.5f, 0},     {12800.5f, 12800},
        {-0.75f, -1},   {12800.75f, -1},
        {13000.0f, -1}, {std::numeric_limits<float>::quiet_NaN(), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        if (c.slot < 0) {
            try {
                (void)slotOf(c.index);
                ADD_FAILURE() << "accepted";
            } catch (const SystemError& error) {
                EXPECT_EQ(error.code, 9);
            }
        } else {
            EXPECT_EQ(slotOf(c.index), c.slot);
        }
    }
}

}  // namespace
}  // namespace korvalen
