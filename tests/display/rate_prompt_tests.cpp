/*
 * Covers the sample rate question in two layers: the pure conversion from a typed number to a
 * usable rate, then the whole prompt with typed keys on a virtual screen. The prompt cases feed
 * keys in before the call, because the prompt reads them while it runs. They then check the
 * returned rate, the retry message and the exact menu layout.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/rate_prompt.h"
#include "support/test_platform.h"

namespace korvalen {
namespace {

TEST(RatePrompt, EntryIsRoundedDownAndOnlyOneToFiveStand) {
    struct Case {
        float entry;
        float rate;
    };
    // The fraction is dropped before the range is checked, so 5.99 becomes 5 and stands, while
    // 0.99 becomes 0 and falls back to 1. Huge entries also give 1 and raise no overflow.
    const Case cases[] = {
        {3, 3},  {2.9f, 2},  {1, 1},     {5, 5},     {5.99f, 5},  {0, 1},  // offered as "(0 TO 5)", yet 1
        {6, 1},                                                            // 1, not 5
        {-2, 1}, {-0.5f, 1}, {0.99f, 1}, {1e30f, 1}, {-1e30f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(sampleRateFromEntry(c.entry), c.rate);
    }
}

TEST(RatePrompt, ReadsTheTypedRateAndAsksAgainAfterARefusedEntry) {
    struct Case {
        const char* typed;
        float rate;
        bool refused;
    };
    // An empty answer or a negative number is accepted and gives rate 1 without a second question.
    // Only text that is not a single number is refused, and the next entry then decides.
    const Case cases[] = {
        {"3{Enter}", 3, false},  {"2.9{Enter}", 2, false},        {"{Enter}", 1, false},
        {"-2{Enter}", 1, false}, {"ABC{Enter}4{Enter}", 4, true}, {"2,3{Enter}5{Enter}", 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        testing::TestPlatform t;
        t.screen.setScreenMode(9);
        t.type(c.typed);
        EXPECT_EQ(promptSampleRate(t.console, 3), c.rate);
        EXPECT_EQ(t.screen.rowText(16).starts_with("Redo from start"), c.refused);
    }
}

TEST(RatePrompt, LaysTheMenuOutBelowTheGivenBlankLinesOnAClearedScreen) {
    const std::vector<std::string> menu = {
        "                       ENTER SAMPLE RATE FOR VEWING",
        "",
        "",
        "       1 --- DEFAULT SAMPLE RATE (FASTEST)",
        "       2 --- ONE-HALF AS FAST",
        "       3 --- ONE-THIRD AS FAST",
        "       4 --- ONE-QUARTER AS FAST",
        "       5 --- ONE-FIFTH AS FAST (SLOWEST)",
        "",
        "",
        "               ENTER SAMPLE RATE (0 TO 5) ? 2",
    };
    const auto padded = [](const std::string& text) { return text + std::string(80 - text.size(), ' '); };
    for (const int blankLines : {3, 1}) {
        SCOPED_TRACE(blankLines);
        testing::TestPlatform t;
        t.screen.setScreenMode(9);
        t.console.printLine("LEFT OVER");
        t.type("2{Enter}");
        (void)promptSampleRate(t.console, blankLines);

        // The menu has 11 lines, so three blank lines put it on rows 4 to 14 with the cursor on
        // 15, and one blank line puts it on rows 2 to 12 with the cursor on 13.
        for (int row = 1; row <= blankLines; ++row) EXPECT_EQ(t.screen.rowText(row), padded("")) << row;
        for (std::size_t line = 0; line < menu.size(); ++line) {
            const int row = blankLines + 1 + static_cast<int>(line);
            EXPECT_EQ(t.screen.rowText(row), padded(menu[line])) << row;
        }
        EXPECT_EQ(t.screen.cursor().row, blankLines + 1 + static_cast<int>(menu.size()));
    }
}

}  // namespace
}  // namespace korvalen
