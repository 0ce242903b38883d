/*
 * Decodes the PNG that pngFile returns and compares its pixels with the samples. The picture is a
 * stack of pages, each 640 columns by 350 rows, with one slot per column and a label on top.
 * dotsOf reads what a column really shows and expectedDots works out what a sample value should
 * show, so a test only has to pair the right column with the right slot.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "export/ordered_capture.h"
#include "export/png_writer.h"
#include "export_fixture.h"

namespace korvalen {
namespace {

constexpr int kWidth = 640;
constexpr int kPageHeight = 350;
constexpr int kLabelRows = 28;  // two text rows of 14 pixels
constexpr std::uint32_t kBlue = 0x0000AA;
constexpr std::uint32_t kMagenta = 0xAA00AA;
constexpr std::uint32_t kWhite = 0xFFFFFF;

// The rows of page `page`, column x, below the label that are not blue, as (row, colour).
std::vector<std::pair<int, std::uint32_t>> dotsOf(const testing::Picture& picture, int page, int x) {
    std::vector<std::pair<int, std::uint32_t>> dots;
    // Starts below the label, whose white letters would otherwise count as dots.
    for (int row = kLabelRows; row < kPageHeight; ++row) {
        const std::uint32_t colour = picture.at(x, page * kPageHeight + row);
        if (colour != kBlue) dots.emplace_back(row, colour);
    }
    return dots;
}

// A value is drawn at row value + 50, so 125 falls on the baseline at row 175 and hides its
// magenta dot.
std::vector<std::pair<int, std::uint32_t>> expectedDots(int value) {
    if (value == 125) return {{175, kWhite}};  // drawn over the baseline
    std::vector<std::pair<int, std::uint32_t>> dots{{175, kMagenta}};
    const int row = value + 50;
    // Value 299 gives row 349, the last of the page, and 300 gives 350, which is off it. Values
    // from -50 to -23 land in the label rows, which dotsOf does not look at, so they are left out
    // here too.
    if (row >= kLabelRows && row < kPageHeight) dots.emplace_back(row, kWhite);
    // dotsOf lists from the top down, and values below 125 lie above the baseline: value 0 gives
    // row 50, which must come before 175.
    std::sort(dots.begin(), dots.end());
    return dots;
}

TEST(PngWriter, TwentyPagesShowEverySlotInOrderUnderTheLabel) {
    struct Case {
        SampleOrder order;
        int firstSlot;
    };
    for (const Case c : {Case{SampleOrder::kSlots, 0}, Case{SampleOrder::kTime, 5000}}) {
        SCOPED_TRACE(c.firstSlot);
        const BufferRecord record = testing::knownCapture(5000);
        const testing::Picture picture = testing::decodePng(pngFile(OrderedCapture(record, c.order)));
        ASSERT_EQ(picture.width, kWidth);
        ASSERT_EQ(picture.height, kPageHeight * kPngPages);
        for (int page = 0; page < kPngPages; ++page) {
            for (int x = 0; x < kWidth; ++x) {
                // In time order from slot 5000, page 12 column 120 is 5000 + 7680 + 120 = 12800,
                // which wraps to slot 0.
                const int slot = (c.firstSlot + page * kWidth + x) % kCaptureLength;
                ASSERT_EQ(dotsOf(picture, page, x), expectedDots(testing::knownSample(slot)))
                    << "page " << page << " column " << x;
            }
            int labelPixels = 0;
            for (int y = 0; y < kLabelRows; ++y) {
                for (int x = 0; x < kWidth; ++x)
                    labelPixels += picture.at(x, page * kPageHeight + y) == kWhite;
            }
            // Only asks that some text was drawn; the exact letters are not checked.
            EXPECT_GT(labelPixels, 100) << "the label on page " << page;
        }
    }
}

TEST(PngWriter, ValuesOffTheScreenDrawNoDotAndStopNothing) {
    BufferRecord record = testing::knownCapture(0);
    // The view would stop with Overflow on 32767; the picture just has no dot there.
    const int values[] = {32767, -32768, 300, -79, 299};
    // In slot order slots 100 to 104 are columns 100 to 104 of page 0, which is where the loop
    // below looks.
    for (int x = 0; x < 5; ++x) record.samples[x + 100] = static_cast<std::int16_t>(values[x]);
    const testing::Picture picture = testing::decodePng(pngFile(OrderedCapture(record, SampleOrder::kSlots)));
    for (int x = 0; x < 5; ++x) {
        SCOPED_TRACE(values[x]);
        EXPECT_EQ(dotsOf(picture, 0, 100 + x), expectedDots(values[x]));
    }
}

}  // namespace
}  // namespace korvalen
