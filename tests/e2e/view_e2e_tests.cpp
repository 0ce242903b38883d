// The trace views V (buffer 1) and 2 (buffer 2) as a user meets them. The
// captures come from the ramp source, so every slot's value is known and each
// page dump proves which slot every column shows. Pages are compared pixel by
// pixel below the header rows: one white dot per column on row value + 50,
// the magenta baseline on row 175 (hidden where the value is 125), nothing else.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/headless_run.h"
#include "support/png_reader.h"
#include "support/trace_screen.h"

namespace korvalen {
namespace {

using testing::HeadlessRun;
using testing::kPageHeaderRows;
using testing::readPng;
using testing::slotRun;
using testing::operator+;

std::string trimmed(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

class ViewEndToEnd : public ::testing::Test {
protected:
    void runKeys(const std::string& keys) {
        const auto result = run_.run(keys);
        ASSERT_EQ(result.status, 0) << result.stderrText;
    }

    // The page dump `shot` shows, column by column, the slots `slots` of `buffer`.
    void expectPage(const std::string& shot, const std::vector<int>& buffer, const std::vector<int>& slots) {
        SCOPED_TRACE("page " + shot);
        ASSERT_EQ(slots.size(), 640u);
        EXPECT_TRUE(testing::samePicture(readPng(run_.dumps() / (shot + ".png")),
                                         testing::tracePagePicture(testing::valuesAt(buffer, slots)),
                                         kPageHeaderRows));
    }

    std::string row(const std::string& shot, int index) const {
        return trimmed(run_.textRows(shot).at(index));
    }

    HeadlessRun run_;
};

const std::string kChooseOne = "               CHOOSE ONE:";

TEST_F(ViewEndToEnd, RatePromptShowsItsMenuAndRefusesBadEntries) {
    ASSERT_NO_FATAL_FAILURE(
        runKeys("V{shot prompt}ABC{Enter}{shot letters}2,3{Enter}{shot twoNumbers}1{Enter}M"));
    const std::vector<std::string> expected = {"",
                                               "",
                                               "",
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
                                               "               ENTER SAMPLE RATE (0 TO 5) ?",
                                               ""};
    for (std::size_t r = 0; r < expected.size(); ++r) {
        EXPECT_EQ(row("prompt", static_cast<int>(r)), expected[r]);
    }
    EXPECT_NE(run_.readDump("prompt.json").find("\"cursor\": {\"row\": 14, \"col\": 45}"), std::string::npos)
        << run_.readDump("prompt.json");
    const std::string prompt = expected[13];
    EXPECT_EQ(row("letters", 13), prompt + " ABC");
    EXPECT_EQ(row("letters", 14), "");
    EXPECT_EQ(row("letters", 15), "Redo from start");
    EXPECT_EQ(row("letters", 16), prompt);
    EXPECT_EQ(row("twoNumbers", 16), prompt + " 2,3");
    EXPECT_EQ(row("twoNumbers", 18), "Redo from start");
    EXPECT_EQ(row("twoNumbers", 19), prompt);
}

// stopIndex 1000: the first page starts at 361 and ends on the markers
// (996..1000) at any rate; slots after 1000 were never written and hold 0.
TEST_F(ViewEndToEnd, RateEntriesChooseTheStepBetweenColumns) {
    struct Rate {
        const char* entry;
        int rate;
    };
    const std::vector<Rate> rates = {{"1", 1}, {"2", 2}, {"3", 3},  {"4", 4}, {"5", 5},   {"2.9", 2},
                                     {"0", 1}, {"6", 1}, {"-2", 1}, {"", 1},  {"5.99", 5}};
    std::string keys = "I{samples 1000}x{Enter}{Enter}";
    for (std::size_t i = 0; i < rates.size(); ++i) {
        keys += std::string("V") + rates[i].entry + "{Enter}{shot r" + std::to_string(i) + "}M";
    }
    ASSERT_NO_FATAL_FAILURE(runKeys(keys));
    const auto buffer = testing::rampCapture(0, 1000);
    for (std::size_t i = 0; i < rates.size(); ++i) {
        SCOPED_TRACE(std::string("rate entry \"") + rates[i].entry + "\"");
        expectPage("r" + std::to_string(i), buffer, slotRun(361, 640, rates[i].rate));
    }
    // Column 20 shows slot 381, value 125: its dot covers the baseline.
    const auto page = readPng(run_.dumps() / "r0.png");
    EXPECT_EQ(page.at(20, 175), testing::kDumpWhite);
    EXPECT_EQ(page.at(21, 175), testing::kDumpMagenta);
}

// From stopIndex 1000 at rate 1, each key moves the index left after a page
// (the slot after the page's last column) by its amount; a negative result
// gets 12799 added, and the buffer 1 view draws slot 12800 before slot 0.
TEST_F(ViewEndToEnd, KeysMoveThroughBufferOne) {
    ASSERT_NO_FATAL_FAILURE(
        runKeys("I{samples 1000}x{Enter}{Enter}V1{Enter}{shot first}"
                ">{shot greater}.{shot dot}<{shot less},{shot comma}"
                "B{shot B}b{shot b}x{shot other}{Right}{shot arrow}M{shot menu}"));
    const auto buffer = testing::rampCapture(0, 1000);
    expectPage("first", buffer, slotRun(361, 640));                      // then 1001
    expectPage("greater", buffer, slotRun(351, 640));                    // 1001 - 650, then 991
    expectPage("dot", buffer, slotRun(341, 640));                        // 991 - 650, then 981
    expectPage("less", buffer, slotRun(351, 640));                       // 981 - 630, then 991
    expectPage("comma", buffer, slotRun(361, 640));                      // 991 - 630, then 1001
    expectPage("B", buffer, slotRun(12520, 281) + slotRun(0, 359));      // 1001 - 1280 + 12799, then 359
    expectPage("b", buffer, slotRun(11878, 640));                        // 359 - 1280 + 12799, then 12518
    expectPage("other", buffer, slotRun(12518, 283) + slotRun(0, 357));  // then 357
    expectPage("arrow", buffer, slotRun(357, 640));
    EXPECT_EQ(row("menu", 23), kChooseOne);
}

// stopIndex 12799: the first page ends on the last slot. In the buffer 1
// view the index is then 12800 and any key but a moving one ends the view;
// the buffer 2 view wraps to 0 instead and goes on until M.
TEST_F(ViewEndToEnd, OnlyTheBufferOneViewEndsByItselfAtSlot12800) {
    ASSERT_NO_FATAL_FAILURE(
        runKeys("I{samples 12799}x{Enter}{Enter}"
                "V1{Enter}{shot v1} {shot v1end}"
                "V1{Enter}>{shot v1back}{Down}{shot v1arrow}M"
                "]21{Enter}{shot v2} {shot v2next}m{shot v2end}"));
    const auto buffer = testing::rampCapture(0, 12799);
    expectPage("v1", buffer, slotRun(12160, 640));
    EXPECT_EQ(row("v1end", 23), kChooseOne);
    expectPage("v1back", buffer, slotRun(12150, 640));  // 12800 - 650, then 12790
    expectPage("v1arrow", buffer, slotRun(12790, 11) + slotRun(0, 629));
    expectPage("v2", buffer, slotRun(12160, 640));
    expectPage("v2next", buffer, slotRun(0, 640));
    EXPECT_EQ(row("v2end", 23), kChooseOne);
}

// A wrapped capture after an earlier one of 100 samples: slot s holds
// (100 + s) mod 256, but slot 12800 was never written and shows 0. Nine
// pages on from the first (6561), the page starting at 12321 crosses the end:
// the buffer 1 view shows slot 12800 in column 479 and slot 0 in 480, the
// buffer 2 view slot 0 in column 479. Buffer 2 is copied with "]", then
// buffer 1 is overwritten by another capture: the 2 view shows buffer 2's
// own samples and label.
TEST_F(ViewEndToEnd, WrapAtTheEndOfEachBuffer) {
    ASSERT_NO_FATAL_FAILURE(
        runKeys("D{samples 100}x{Enter}{Enter}I{samples 20000}xK9B{Enter}WRAPPED{Enter}"
                "V1{Enter}{shot v1}xxxxxxxxx{shot v1end}M"
                "]I{samples 300}xNEW{Enter}{Enter}"
                "21{Enter}{shot v2}xxxxxxxxx{shot v2end}MV1{Enter}{shot newFirst}M"));
    const auto wrapped = testing::rampCapture(100, 20000);
    ASSERT_EQ(wrapped[12800], 0);
    ASSERT_EQ(wrapped[0], 100);
    expectPage("v1", wrapped, slotRun(6561, 640));
    expectPage("v1end", wrapped, slotRun(12321, 480) + slotRun(0, 160));
    expectPage("v2", wrapped, slotRun(6561, 640));
    expectPage("v2end", wrapped, slotRun(12321, 479) + slotRun(0, 161));
    EXPECT_EQ(row("v2", 0), "12-20-2026    K9B");
    EXPECT_EQ(row("v2", 1), "09:30:15      WRAPPED");
    expectPage("newFirst", testing::rampCapture(20100, 300), slotRun(0, 640));
    EXPECT_EQ(row("newFirst", 0), "12-20-2026    NEW");
    EXPECT_EQ(row("newFirst", 1), "09:30:15");
}

}  // namespace
}  // namespace korvalen
