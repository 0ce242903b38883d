/*
 * Renders one capture as CSV in slot order and in time order and compares chosen lines whole. The
 * samples changed for the test cover the outermost bits and values outside a byte, and the stop
 * index of 3 makes the two orders start at different slots.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "export/csv_writer.h"
#include "export/ordered_capture.h"
#include "export_fixture.h"

namespace korvalen {
namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(CsvWriter, OneRowPerSlotWithItsValueAndTheLineLevels) {
    BufferRecord record = testing::knownCapture(3);
    record.samples[1] = 0x81;
    record.samples[2] = 0x7E;
    record.samples[3] = 300;  // a loaded file's value is kept; the lines read as the port would
    record.samples[4] = -7;

    struct Case {
        SampleOrder order;
        std::vector<std::pair<std::size_t, std::string>> rows;  // line number, text
    };
    const Case cases[] = {
        {SampleOrder::kSlots,
         {{1, "0,0,0,0,0,0,0,0,0,0"},
          {2, "1,129,1,0,0,0,0,0,0,1"},
          {3, "2,126,0,1,1,1,1,1,1,0"},
          {4, "3,300,1,1,1,1,1,1,1,1"},
          {5, "4,-7,0,0,0,0,0,0,0,0"},
          {12800, "12799,12,0,0,1,1,0,0,0,0"}}},
        {SampleOrder::kTime,
         {{1, "3,300,1,1,1,1,1,1,1,1"}, {12798, "0,0,0,0,0,0,0,0,0,0"}, {12800, "2,126,0,1,1,1,1,1,1,0"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.order));
        const std::vector<std::string> lines = linesOf(csvFile(OrderedCapture(record, c.order)));
        ASSERT_EQ(lines.size(), 1u + kCaptureLength);
        EXPECT_EQ(lines[0], "slot,value,STROBE,AUTOFEED,INIT,SELECTIN,SELECT,PAPEREND,ACK,BUSY");
        for (const auto& [number, text] : c.rows) EXPECT_EQ(lines[number], text) << "line " << number;
    }
}

}  // namespace
}  // namespace korvalen
