/*
 * Checks the texts made from a capture's timing, meaning grouped counts, rates, durations and the
 * one-line summary, and that a start time survives being written and parsed again.
 */
#include <gtest/gtest.h>

#include "platform/timing/capture_timing.h"

namespace korvalen {
namespace {

TEST(CaptureTiming, FiguresReadAsAPersonWouldWriteThem) {
    EXPECT_EQ(groupedNumber(0), "0");
    EXPECT_EQ(groupedNumber(999), "999");
    EXPECT_EQ(groupedNumber(12800), "12,800");
    EXPECT_EQ(groupedNumber(1234567), "1,234,567");

    struct Rate {
        double hz;
        const char* text;
    };
    // Below a million the rate keeps one decimal, from there on two. 999.94 stays under the step
    // to kS/s and is shown as 999.9.
    for (const Rate& c : {Rate{30, "30.0 S/s"}, Rate{999.94, "999.9 S/s"}, Rate{187432.7, "187.4 kS/s"},
                          Rate{100000, "100.0 kS/s"}, Rate{1.25e6, "1.25 MS/s"}}) {
        EXPECT_EQ(rateText(c.hz), c.text);
    }
    struct Duration {
        std::int64_t ns;
        const char* text;
    };
    // Under a millisecond the text has whole microseconds, so 400 ns reads as 0 and 999,400 ns as
    // 999; 5,012,000 ns is already shown in milliseconds.
    for (const Duration& c : {Duration{0, "0 \xC2\xB5s"}, Duration{400, "0 \xC2\xB5s"},
                              Duration{41'000, "41 \xC2\xB5s"}, Duration{999'400, "999 \xC2\xB5s"},
                              Duration{5'012'000, "5.0 ms"}, Duration{2'500'000'000, "2.5 s"}}) {
        EXPECT_EQ(durationText(c.ns), c.text);
    }
    const CaptureTiming timing{{}, 12800, 68'293'010, 187'432.7, 41'000};
    EXPECT_EQ(timingSummary(timing), "12,800 samples at 187.4 kS/s, largest gap 41 \xC2\xB5s");
    // A count of one takes the singular "sample".
    EXPECT_EQ(timingSummary({{}, 1, 5, 2e8, 0}), "1 sample at 200.00 MS/s, largest gap 0 \xC2\xB5s");
}

TEST(CaptureTiming, StartIsKeptToTheMicrosecondAndReadBack) {
    // The 7 is microseconds and must be padded to six digits; written as ".7" it would mean
    // 700,000.
    const LocalTime start{2026, 12, 20, 9, 30, 15, 7};
    EXPECT_EQ(isoTimeText(start), "2026-12-20T09:30:15.000007");
    LocalTime read;
    ASSERT_TRUE(parseIsoTime("2026-12-20T09:30:15.000007", read));
    EXPECT_EQ(read, start);
    // In turn: nothing at all, no fraction, a space for the T, day 32, hour 24, a letter among the
    // digits, and a seventh digit.
    for (const char* bad :
         {"", "2026-12-20T09:30:15", "2026-12-20 09:30:15.000007", "2026-12-32T09:30:15.000007",
          "2026-12-20T24:30:15.000007", "2026-12-20T09:30:15.00000x", "2026-12-20T09:30:15.0000071"}) {
        EXPECT_FALSE(parseIsoTime(bad, read)) << bad;
    }
}

}  // namespace
}  // namespace korvalen
