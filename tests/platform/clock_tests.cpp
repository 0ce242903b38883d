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
    EXPECT_EQ(formatTime({2026, 12, 20, 23, 59, 59, 600'000}), "24:00:00");
}

TEST(Clock, TheFixedClockSettingTakesHundredths) {
    LocalTime time;
    ASSERT_TRUE(parseClockSetting("2026-12-20T09:30:15.25", time));
    EXPECT_EQ(time, (LocalTime{2026, 12, 20, 9, 30, 15, 250'000}));
    ASSERT_TRUE(parseClockSetting("2026-12-20T09:30:15", time));
    EXPECT_EQ(time.microsecond, 0);
    EXPECT_FALSE(parseClockSetting("2026-12-20T09:30:15.250", time));
}

}  // namespace
}  // namespace korvalen
