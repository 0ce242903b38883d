/*
 * Unzips the session file and compares its entries, in order, with the expected version, metadata
 * and logic data. The logic entry holds one byte per sample in the order OrderedCapture gives, so
 * each byte can be traced back to a slot. The text for the sample rate is checked on its own
 * first.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "export/ordered_capture.h"
#include "export/port_lines.h"
#include "export/sigrok_session_writer.h"
#include "export_fixture.h"
#include "support/zip_reader.h"

namespace korvalen {
namespace {

using testing::Entry;
using testing::unzip;

TEST(SigrokSessionWriter, TheRateIsWrittenInTheLargestUnitThatKeepsItWhole) {
    // 2'500'000 stays at 2500 kHz because 2.5 MHz is not whole, and 187'342 stays in Hz because it
    // is no multiple of 1000. GHz is the largest unit, hence 1000 GHz.
    const std::map<std::uint64_t, std::string> cases{
        {1, "1 Hz"},
        {999, "999 Hz"},
        {1000, "1 kHz"},
        {100'000, "100 kHz"},
        {187'342, "187342 Hz"},
        {2'500'000, "2500 kHz"},
        {1'000'000'000, "1 GHz"},
        {1'000'000'000'000, "1000 GHz"},
    };
    for (const auto& [rateHz, text] : cases) EXPECT_EQ(sigrokRateText(rateHz), text) << rateHz;
}

TEST(SigrokSessionWriter, HoldsVersionMetadataAndOneByteOfLineLevelsPerSample) {
    BufferRecord record = testing::knownCapture(7000);
    // Time order starts at the stop, so slots 7000 and 7001 become positions 0 and 1. Both values
    // lie outside a byte and must be limited to 0xFF and 0x00; merely cutting them to eight bits
    // would give 0x2C and 0xF9.
    record.samples[7000] = 300;
    record.samples[7001] = -7;
    const std::vector<Entry> entries =
        unzip(sigrokSessionFile(OrderedCapture(record, SampleOrder::kTime), 250'000));

    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "version");
    EXPECT_EQ(entries[0].bytes, "2");
    EXPECT_EQ(entries[1].name, "metadata");
    EXPECT_EQ(entries[1].bytes,
              "[device 1]\ncapturefile=logic-1\ntotal probes=8\nsamplerate=250 kHz\n"
              "probe1=STROBE\nprobe2=AUTOFEED\nprobe3=INIT\nprobe4=SELECTIN\n"
              "probe5=SELECT\nprobe6=PAPEREND\nprobe7=ACK\nprobe8=BUSY\nunitsize=1\n");
    EXPECT_EQ(entries[2].name, "logic-1-1");
    const std::string& logic = entries[2].bytes;
    ASSERT_EQ(logic.size(), static_cast<std::size_t>(kCaptureLength));
    // char may be signed, in which case 0xFF would compare as -1 without the cast.
    EXPECT_EQ(static_cast<unsigned char>(logic[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(logic[1]), 0x00);
    for (int position = 2; position < kCaptureLength; ++position) {
        // Position 5800 is where 7000 + 5800 = 12800 wraps to slot 0.
        const int slot = (7000 + position) % kCaptureLength;
        ASSERT_EQ(static_cast<unsigned char>(logic[static_cast<std::size_t>(position)]),
                  testing::knownSample(slot))
            << "position " << position;
    }
}

}  // namespace
}  // namespace korvalen
