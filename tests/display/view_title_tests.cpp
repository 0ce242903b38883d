/*
 * Checks the title texts for the single and the compare view, including the wording for each rate
 * and the slot ranges.
 */
#include <gtest/gtest.h>

#include "display/view_title.h"

namespace korvalen {
namespace {

TEST(ViewTitle, NamesTheBufferItsSlotsAndWhatAColumnStandsFor) {
    // The position in the array is the rate, and 0 reads the same as 1.
    const char* const rates[] = {"every sample",     "every sample",     "every 2nd sample",
                                 "every 3rd sample", "every 4th sample", "every 5th sample"};
    for (int rate = 0; rate <= 5; ++rate) EXPECT_EQ(columnRateText(static_cast<float>(rate)), rates[rate]);

    // The literals are split after the last escape because a hex escape takes in every hex digit
    // that follows, so the digits of the slot number would otherwise become part of it.
    EXPECT_EQ(traceViewTitle(1, {12160, 12799}, 1),
              "KORVALEN \xC2\xB7 buffer 1 \xC2\xB7 slots 12160\xE2\x80\x93"
              "12799 \xC2\xB7 every sample");
    // A page that wrapped shows where it came round.
    EXPECT_EQ(traceViewTitle(2, {12500, 339}, 2),
              "KORVALEN \xC2\xB7 buffer 2 \xC2\xB7 slots 12500\xE2\x80\x93"
              "339 \xC2\xB7 every 2nd sample");
    EXPECT_EQ(compareViewTitle({0, 639}, PageSlots{10, 649}, 1),
              "KORVALEN \xC2\xB7 upper: buffer 1 \xC2\xB7 slots 0\xE2\x80\x93"
              "639 \xC2\xB7 lower: buffer 2 \xC2\xB7 slots "
              "10\xE2\x80\x93"
              "649 \xC2\xB7 every sample");
}

}  // namespace
}  // namespace korvalen
