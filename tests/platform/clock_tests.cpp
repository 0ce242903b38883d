/*
 * Checks clock arithmetic on times written out as literals: rounding for display, parsing the
 * fixed clock setting, and adding microseconds with carry.
 */
#include <gtest/gtest.h>

#include "platform/clock.h"

namespace korvalen {
namespace {

TEST(Clock, TimeIsRoundedToTheSecondFromTheMicrosecond) {
    struct Case {
        int microsecond;
        const char* text;
    };
    for (const Case& c : {Case{0, "09:30:15"}, Case{499'999, "09:30:15"}, Case{500'000, "09:30:16"}}) {
        EXPECT_EQ(formatTime({2026, 12, 20, 9, 30, 15, c.microsecond}), c.text) << c.microsecond;
    }
    // Rounding up does not carry into the next day, so the text reads 24:00:00 and not 00:00:00.
    EXPECT_EQ(formatTime({2026, 12, 20, 23, 59, 59, 600'000}), "24:00:00");
}

TEST(Clock, TheFixedClockSettingTakesHundredths) {
    LocalTime time;
    ASSERT_TRUE(parseClockSetting("2026-12-20T09:30:15.25", time));
    EXPECT_EQ(time, (LocalTime{2026, 12, 20, 9, 30, 15, 250'000}));
    ASSERT_TRUE(parseClockSetting("2026-12-20T09:30:15", time));
    EXPECT_EQ(time.microsecond, 0);
    // Three digits are refused even though .250 is the same fraction as .25.
    EXPECT_FALSE(parseClockSetting("2026-12-20T09:30:15.250", time));
}

TEST(Clock, LaterByCarriesThroughTheCalendar) {
    struct Case {
        LocalTime from;
        std::int64_t microseconds;
        LocalTime expected;
    };
    // 3'600'000'000 is one hour and reaches 29 February in the leap year 2028. 86'400'000'000 is
    // one day and skips that date in 2100, which is divisible by 100 but not by 400. Both exceed
    // 32 bits. The last case starts in second 60: half a second more makes 61 seconds, which is
    // 00:00:01 of the next day.
    const Case cases[] = {
        {{2026, 12, 20, 9, 30, 15, 0}, 272'000, {2026, 12, 20, 9, 30, 15, 272'000}},
        {{2026, 12, 20, 9, 30, 15, 900'000}, 200'000, {2026, 12, 20, 9, 30, 16, 100'000}},
        {{2026, 12, 31, 23, 59, 59, 999'999}, 1, {2027, 1, 1, 0, 0, 0, 0}},
        {{2028, 2, 28, 23, 0, 0, 0}, 3'600'000'000, {2028, 2, 29, 0, 0, 0, 0}},
        {{2100, 2, 28, 12, 0, 0, 0}, 86'400'000'000, {2100, 3, 1, 12, 0, 0, 0}},
        {{2026, 6, 30, 23, 59, 60, 500'000}, 500'000, {2026, 7, 1, 0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(laterBy(c.from, c.microseconds), c.expected) << c.microseconds;
    }
}

}  // namespace
}  // namespace korvalen
