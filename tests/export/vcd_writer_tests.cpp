#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "export/ordered_capture.h"
#include "export/vcd_writer.h"
#include "export_fixture.h"

namespace korvalen {
namespace {

// Quiet but for a few slots: two alike in a row, one above and one below
// what a port can read.
BufferRecord fewChanges() {
    BufferRecord record = testing::knownCapture(3);
    record.samples.clear();
    record.samples[1] = 0x81;  // STROBE and BUSY high
    record.samples[2] = 0x81;
    record.samples[3] = 300;
    record.samples[4] = -7;
    return record;
}

const std::string kHeader =
    "$date 12-20-2026 09:30:15 $end\n"
    "$version KORVALEN export $end\n"
    "$comment\n"
    "  date: 12-20-2026\n"
    "  time: 09:30:15\n"
    "  call sign: W1AW\n"
    "  comments: 14.070 MHZ\n"
    "  first sample: slot 0 (slots as stored)\n"
    "$end\n"
    "$timescale 10 us $end\n"
    "$scope module korvalen $end\n"
    "$var wire 1 A STROBE $end\n"
    "$var wire 1 B AUTOFEED $end\n"
    "$var wire 1 C INIT $end\n"
    "$var wire 1 D SELECTIN $end\n"
    "$var wire 1 E SELECT $end\n"
    "$var wire 1 F PAPEREND $end\n"
    "$var wire 1 G ACK $end\n"
    "$var wire 1 H BUSY $end\n"
    "$var wire 8 V SAMPLE [7:0] $end\n"
    "$upscope $end\n"
    "$enddefinitions $end\n";

// Only changes are dumped; values beyond 0..255 go to all low or all high.
const std::string kChanges =
    "#0\n$dumpvars\n0A\n0B\n0C\n0D\n0E\n0F\n0G\n0H\nb00000000 V\n$end\n"
    "#1\n1A\n1H\nb10000001 V\n"
    "#3\n1B\n1C\n1D\n1E\n1F\n1G\nb11111111 V\n"
    "#4\n0A\n0B\n0C\n0D\n0E\n0F\n0G\n0H\nb00000000 V\n"
    "#12800\n";

std::string withoutVector(const std::string& vcd) {
    std::istringstream in(vcd);
    std::string kept;
    for (std::string line; std::getline(in, line);) {
        if (line.ends_with(" V") || line.find(" V SAMPLE ") != std::string::npos) continue;
        kept += line + "\n";
    }
    return kept;
}

TEST(VcdWriter, DumpsTheLabelTheWiresAndTheVectorChangeByChange) {
    const BufferRecord record = fewChanges();
    const OrderedCapture capture(record, SampleOrder::kSlots);
    EXPECT_EQ(vcdFile(capture, 100'000, VcdVector::kIncluded), kHeader + kChanges);
    EXPECT_EQ(vcdFile(capture, 100'000, VcdVector::kLeftOut), withoutVector(kHeader + kChanges));
}

TEST(VcdWriter, TimeOrderStartsAtTheStopAndSaysSo) {
    const BufferRecord record = fewChanges();
    const std::string vcd =
        vcdFile(OrderedCapture(record, SampleOrder::kTime), 100'000, VcdVector::kIncluded);
    EXPECT_NE(vcd.find("  first sample: slot 3 (time order from the stop position)\n"), std::string::npos);
    EXPECT_NE(vcd.find("#0\n$dumpvars\n1A\n1B\n1C\n1D\n1E\n1F\n1G\n1H\nb11111111 V\n$end\n#1\n0A\n"),
              std::string::npos);
    // Slots 0, 1, 2 come last.
    EXPECT_TRUE(vcd.ends_with("#12798\n1A\n1H\nb10000001 V\n#12800\n")) << vcd.substr(vcd.size() - 80);
}

TEST(VcdWriter, LabelTextsCannotBreakTheHeader) {
    BufferRecord record = fewChanges();
    record.callsign = "W1AW\x01\xE9";
    record.comments = "ends here $end or not";
    const std::string vcd =
        vcdFile(OrderedCapture(record, SampleOrder::kSlots), 100'000, VcdVector::kIncluded);
    EXPECT_NE(vcd.find("  call sign: W1AW??\n"), std::string::npos);
    EXPECT_NE(vcd.find("  comments: ends here ?end or not\n"), std::string::npos);
}

TEST(VcdWriter, TheTimeUnitIsExactOrHoldsThePeriodToATenthOfAPercent) {
    struct Case {
        std::uint64_t rateHz;
        int exponent;
        const char* timescale;
        std::uint64_t secondSample;
        std::uint64_t end;  // the time after the last sample
    };
    const Case cases[] = {
        {1, 0, "1 s", 1, 12800},
        {10, -1, "100 ms", 1, 12800},
        {100'000, -5, "10 us", 1, 12800},
        {1'000'000, -6, "1 us", 1, 12800},
        {250'000, -6, "1 us", 4, 51200},
        {2'500'000, -7, "100 ns", 4, 51200},
        {1'000'000'000'000, -12, "1 ps", 1, 12800},
        // No power of ten is a whole number of periods, or only one so fine
        // that a reader would take thousands of millions of samples: the
        // coarsest unit with at least 500 to a period, each time rounded.
        {3, -4, "100 us", 3'333, 42'666'667},
        {187'342, -8, "10 ns", 534, 6'832'424},
        {99'999, -8, "10 ns", 1'000, 12'800'128},
        {32'768, -8, "10 ns", 3'052, 39'062'500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rateHz);
        EXPECT_EQ(vcdTimeExponent(c.rateHz), c.exponent);
        EXPECT_EQ(vcdTimescale(c.exponent), c.timescale);
        EXPECT_EQ(vcdSampleTime(0, c.rateHz, c.exponent), 0u);
        EXPECT_EQ(vcdSampleTime(1, c.rateHz, c.exponent), c.secondSample);
        EXPECT_EQ(vcdSampleTime(kCaptureLength, c.rateHz, c.exponent), c.end);
    }
}

}  // namespace
}  // namespace korvalen
