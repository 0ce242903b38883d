// C as a user meets it: buffer 1 in the upper half, buffer 2 in the lower
// half, each a half-height trace page, compared pixel by pixel with the page
// the slots should give.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "support/capture_fixture.h"
#include "support/headless_run.h"
#include "support/png_reader.h"
#include "support/trace_screen.h"

namespace korvalen {
namespace {

using testing::CaptureLabel;
using testing::HeadlessRun;
using testing::readPng;
using testing::RgbImage;
using testing::samePicture;
using testing::slotRun;
using testing::writeCaptureFixture;

struct Half {
    int top;
    int bottom;
};
constexpr Half kUpper{0, 174};
constexpr Half kLower{176, 349};

// The window (0, 0)-(639, 349) mapped onto a half: logical row y lands on
// top + round(y * (bottom - top) / 349).
int screenRow(Half half, int y) {
    return half.top +
           static_cast<int>(std::lround(static_cast<double>(y) * (half.bottom - half.top) / 349.0));
}

// Values that tell the slots of a page apart: a shifted page differs in most columns.
std::vector<int> scrambled(unsigned seed) {
    std::vector<int> samples(12800);
    for (unsigned slot = 0; slot < 12800; ++slot)
        samples[slot] = static_cast<int>(((slot + seed) * 2654435761u) >> 24);
    return samples;
}

std::vector<int> followedBy(std::vector<int> first, const std::vector<int>& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

void writeBuffer(const HeadlessRun& run, const std::string& name, const std::vector<int>& samples,
                 const std::string& stopIndex) {
    CaptureLabel label;
    label.stopIndex = stopIndex;
    writeCaptureFixture(run.dataFolder() / name, samples, label);
}

RgbImage blankScreen() {
    return RgbImage{640, 350, std::vector<std::uint32_t>(640 * 350, testing::kDumpBlue)};
}

// One page in a half: per column the baseline dot, then the sample dot over it.
void drawHalf(RgbImage& image, Half half, const std::vector<int>& samples, const std::vector<int>& slots) {
    ASSERT_EQ(slots.size(), 640u);
    for (int x = 0; x < 640; ++x) {
        image.pixels[static_cast<std::size_t>(screenRow(half, 175)) * 640 + x] = testing::kDumpMagenta;
        const int row = screenRow(half, samples.at(slots[x]) + 50);
        image.pixels[static_cast<std::size_t>(row) * 640 + x] = testing::kDumpWhite;
    }
}

RgbImage comparePicture(const std::vector<int>& upperSamples, const std::vector<int>& upperSlots,
                        const std::vector<int>& lowerSamples, const std::vector<int>& lowerSlots) {
    RgbImage image = blankScreen();
    if (!upperSlots.empty()) drawHalf(image, kUpper, upperSamples, upperSlots);
    if (!lowerSlots.empty()) drawHalf(image, kLower, lowerSamples, lowerSlots);
    return image;
}

// Both extremes on the first page of each half (stopIndex 3000 and 5000 at rate 1).
std::vector<int> withExtremes(std::vector<int> samples, int slot) {
    samples[slot] = 0;
    samples[slot + 1] = 255;
    return samples;
}

const std::vector<int> kBuffer1 = withExtremes(scrambled(0), 2400);
const std::vector<int> kBuffer2 = withExtremes(scrambled(77777), 3800);

TEST(CompareEndToEnd, EachHalfPagesItsBufferAndCHandsTheKeysOver) {
    HeadlessRun run;
    writeBuffer(run, "B3000", kBuffer1, "3000");
    writeBuffer(run, "B5000", kBuffer2, "5000");
    const auto result = run.run(
        "{shot start}LB3000{Enter}EB5000{Enter}C{shot rate}1{Enter}{shot upper}C{shot lower}C{shot "
        "upperAgain}"
        "M{shot menu}Q");
    ASSERT_EQ(result.status, 0) << result.stderrText;

    const auto rate = run.textRows("rate");
    EXPECT_EQ(rate.at(1).substr(0, 51), "                       ENTER SAMPLE RATE FOR VEWING");
    EXPECT_EQ(rate.at(11).substr(0, 44), "               ENTER SAMPLE RATE (0 TO 5) ? ");

    // Until the first C the lower half is left as the prompt left it: blank.
    // Row 175 belongs to neither half and stays in the background colour.
    const auto upper = slotRun(2361, 640);
    const auto lower = slotRun(3722, 640);
    // Values 0..255 lie on rows 25..152 and 201..327, the baselines on 87 and 263.
    const RgbImage both = readPng(run.dumps() / "lower.png");
    EXPECT_EQ(both.at(2400 - 2361, 25), testing::kDumpWhite);
    EXPECT_EQ(both.at(2401 - 2361, 152), testing::kDumpWhite);
    EXPECT_EQ(both.at(3800 - 3722, 201), testing::kDumpWhite);
    EXPECT_EQ(both.at(3801 - 3722, 327), testing::kDumpWhite);
    EXPECT_EQ(both.at(0, 87), testing::kDumpMagenta);
    EXPECT_EQ(both.at(0, 263), testing::kDumpMagenta);
    EXPECT_TRUE(
        samePicture(readPng(run.dumps() / "upper.png"), comparePicture(kBuffer1, upper, kBuffer2, {})));
    EXPECT_TRUE(
        samePicture(readPng(run.dumps() / "lower.png"), comparePicture(kBuffer1, upper, kBuffer2, lower)));
    EXPECT_TRUE(samePicture(readPng(run.dumps() / "upperAgain.png"),
                            comparePicture(kBuffer1, slotRun(2362, 640), kBuffer2, lower)));
    // The title names the slots of both halves, which the screen does not.
    EXPECT_EQ(
        run.readDump("upper.json"),
        "{\"mode\": 9, \"cursor\": {\"row\": 13, \"col\": 1}, \"background\": 1, \"viewport\": [0, 0, "
        "639, 174], \"buffers\": [null, null], \"title\": \"KORVALEN \xC2\xB7 upper: buffer 1 \xC2\xB7 slots "
        "2361\xE2\x80\x93"
        "3000 \xC2\xB7 lower: buffer 2 \xC2\xB7 not shown yet \xC2\xB7 every sample\"}\n");
    EXPECT_EQ(
        run.readDump("lower.json"),
        "{\"mode\": 9, \"cursor\": {\"row\": 13, \"col\": 1}, \"background\": 1, \"viewport\": [0, 176, 639, "
        "349], \"buffers\": [null, null], \"title\": \"KORVALEN \xC2\xB7 upper: buffer 1 \xC2\xB7 slots "
        "2361\xE2\x80\x93"
        "3000 \xC2\xB7 lower: buffer 2 \xC2\xB7 slots 3722\xE2\x80\x93"
        "4361 \xC2\xB7 every sample\"}\n");

    // M: the menu is back on the whole screen with its blue background, exactly as at start-up.
    EXPECT_TRUE(samePicture(readPng(run.dumps() / "menu.png"), readPng(run.dumps() / "start.png")));
    EXPECT_EQ(testing::withoutTitle(run.readDump("menu.json")),
              testing::withoutTitle(run.readDump("start.json")));
    EXPECT_EQ(run.readDump("menu.txt"), run.readDump("start.txt"));
}

TEST(CompareEndToEnd, PagesFollowTheRateTheStartClampAndTheWrap) {
    struct Case {
        std::string name;
        std::string stop1;
        std::string stop2;
        std::string keys;  // the rate and its Enter, then the keys of the view
        std::vector<int> upper;
        std::vector<int> lower;  // empty: the lower half is still blank
    };
    const std::vector<Case> cases = {
        // C moves the other half back 639 columns at the rate: 4361 - 1278.
        {"rate 2", "3000", "5000", "2{Enter}C", slotRun(2361, 640, 2), slotRun(3083, 640, 2)},
        // 100 - 639 - 639 is negative: the lower half starts at slot 0.
        {"buffer 2 stop 100", "3000", "100", "1{Enter}C", slotRun(2361, 640), slotRun(0, 640)},
        // After slot 12799 the next column shows slot 0, slot 12800 never.
        {"upper wrap", "12800", "100", "1{Enter}", followedBy(slotRun(12161, 639), slotRun(0, 1)), {}},
        // b from 640 goes to -640 + 12799; "," then moves 630 columns on from there.
        {"lower keys and wrap", "3000", "100", "1{Enter}Cb,", slotRun(2361, 640),
         followedBy(slotRun(12169, 631), slotRun(0, 9))},
        {"upper keys", "3000", "100", "1{Enter}>", slotRun(2351, 640), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessRun run;
        writeBuffer(run, "ONE", kBuffer1, c.stop1);
        writeBuffer(run, "TWO", kBuffer2, c.stop2);
        const auto result =
            run.run("{shot start}LONE{Enter}ETWO{Enter}C" + c.keys + "{shot page}M{shot menu}Q");
        ASSERT_EQ(result.status, 0) << result.stderrText;
        EXPECT_TRUE(samePicture(readPng(run.dumps() / "page.png"),
                                comparePicture(kBuffer1, c.upper, kBuffer2, c.lower)));
        // M leaves from either half, whatever the index.
        EXPECT_TRUE(samePicture(readPng(run.dumps() / "menu.png"), readPng(run.dumps() / "start.png")));
    }
}

TEST(CompareEndToEnd, ErrorInsideTheViewShowsTheWholeErrorScreen) {
    std::vector<int> tooLarge = kBuffer1;
    // Slot 2500 lies on the first page of buffer 1 (2361..3000) in the view and
    // in V; slot 4361 on the first lower page (3722..4361) and on the first page of 2.
    tooLarge[2500] = 32718;
    tooLarge[4361] = 32718;
    struct Case {
        std::string name;
        std::string file1;  // the file loaded into buffer 1, and its stopIndex
        std::string stop1;
        std::string file2;
        std::string stop2;
        std::string viewKeys;
        std::string sameErrorKeys;  // the same error from a full-screen trace view
        int code;
    };
    const std::vector<Case> cases = {
        {"overflow in the upper half", "BIG", "3000", "PLAIN", "5000", "1{Enter}", "V1{Enter}", 6},
        {"overflow in the lower half", "PLAIN", "3000", "BIG", "5000", "1{Enter}C", "2{Enter}", 6},
        {"start beyond the buffer", "PLAIN", "13440", "PLAIN", "5000", "1{Enter}", "V1{Enter}", 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessRun run;
        writeBuffer(run, "ONE", c.file1 == "BIG" ? tooLarge : kBuffer1, c.stop1);
        writeBuffer(run, "TWO", c.file2 == "BIG" ? tooLarge : kBuffer2, c.stop2);
        const auto result = run.run("{shot start}LONE{Enter}ETWO{Enter}C" + c.viewKeys +
                                    "{shot error}x{shot menu}" + c.sameErrorKeys + "{shot reference}xQ");
        ASSERT_EQ(result.status, 0) << result.stderrText;
        const auto rows = run.textRows("error");
        ASSERT_EQ(rows.size(), 25u);
        const std::string codeRow = "   THERE IS AN ERROR NUMBER  " + std::to_string(c.code) + " ";
        EXPECT_EQ(rows[3], codeRow + std::string(80 - codeRow.size(), ' '));
        EXPECT_EQ(rows[11], "   ANY KEY TO CONTINUE" + std::string(58, ' '));
        EXPECT_EQ(run.readDump("error.txt"), run.readDump("reference.txt"));
        EXPECT_NE(run.readDump("error.json").find("\"viewport\": null"), std::string::npos);
        EXPECT_EQ(run.readDump("error.json"), run.readDump("reference.json"));
        // Nothing of either half shows through the error screen.
        EXPECT_TRUE(samePicture(readPng(run.dumps() / "error.png"), readPng(run.dumps() / "reference.png")));
        EXPECT_TRUE(samePicture(readPng(run.dumps() / "menu.png"), readPng(run.dumps() / "start.png")));
        // Only the title differs: it now tells of the buffer loaded last.
        EXPECT_EQ(testing::withoutTitle(run.readDump("menu.json")),
                  testing::withoutTitle(run.readDump("start.json")));
    }
}

}  // namespace
}  // namespace korvalen
