/*
 * Checks how parallel port addresses are worked out from kernel text files and from the BIOS data
 * area. The parsers for the base-addr text, the ioports listing and the BIOS word are first tested
 * on their own. Then machinePortRecord and listKernelParports run over a temporary folder laid out
 * like the system's files, to show which source wins and how the sources are joined.
 */
#include <gtest/gtest.h>

#include "platform/port/firmware_record.h"
#include "platform/port/port_fixtures.h"

namespace korvalen {
namespace {

using testing::fixturePaths;
using testing::TempFolder;

// A /dev/mem stand-in: zeros, with the BIOS data area's port word at 0x408.
std::string physicalMemory(std::uint8_t low, std::uint8_t high) {
    std::string memory(0x500, '\0');
    memory[0x408] = static_cast<char>(low);
    memory[0x409] = static_cast<char>(high);
    return memory;
}

// parport0 appears twice, at 0x378 and 0x778, so the lower range has to be picked; parport1 sits
// three levels deep, so indentation must not matter.
constexpr std::string_view kIoportsWithTwoPorts =
    "0000-0cf7 : PCI Bus 0000:00\n"
    "  0000-001f : dma1\n"
    "  0378-037a : parport0\n"
    "  03f8-03ff : serial\n"
    "  0778-077a : parport0\n"
    "0d00-ffff : PCI Bus 0000:00\n"
    "  e800-e8ff : PCI Bus 0000:05\n"
    "    e800-e807 : 0000:05:00.0\n"
    "      e800-e802 : parport1\n";

TEST(FirmwareRecord, BaseAddrTakesItsFirstDecimalNumber) {
    struct Case {
        std::string_view text;
        std::optional<std::uint16_t> base;
    };
    // 888 is 0x378, 632 is 0x278 and 59392 is 0xE800. 70000 is above 65535, the most a 16-bit base
    // holds, and 888abc gives nothing rather than 888.
    const Case cases[] = {
        {"888\t1912\n", 0x378},   {"632\n", 0x278},         {"59392", 0xE800},
        {"  888  ", 0x378},       {"", std::nullopt},       {"0\n", std::nullopt},
        {"abc\n", std::nullopt},  {"888abc", std::nullopt}, {"70000\n", std::nullopt},
        {"-888\n", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseBaseAddr(c.text), c.base);
    }
}

TEST(FirmwareRecord, IoportsListsEachParallelPortAtItsLowestRange) {
    EXPECT_EQ(parseIoportsParports(kIoportsWithTwoPorts),
              (std::vector<ListedParport>{{0, 0x378}, {1, 0xE800}}));
    // Without root the kernel shows every range as 0000-0000: no record.
    EXPECT_TRUE(parseIoportsParports("  0000-0000 : parport0\n").empty());
    // The first line names parport_pc, not a numbered port, the second has no range, and the third
    // is no entry at all.
    EXPECT_TRUE(parseIoportsParports("  0378-037a : parport_pc\n0378 parport0\ngarbage\n").empty());
}

TEST(FirmwareRecord, BiosWordIsReadLittleEndianAtPhysical408h) {
    TempFolder folder;
    EXPECT_EQ(readBiosPortWord(folder.write("mem", physicalMemory(0x78, 0x03))), 0x378);
    EXPECT_EQ(readBiosPortWord(folder.write("zero", physicalMemory(0, 0))), std::nullopt);
    // 0x409 bytes end at offset 0x408, so the low byte is there but the high byte is not; half a
    // word gives no record.
    EXPECT_EQ(readBiosPortWord(folder.write("short", std::string(0x409, '\x03'))), std::nullopt);
    EXPECT_EQ(readBiosPortWord(folder.path() / "missing"), std::nullopt);
}

TEST(FirmwareRecord, MachineRecordPrefersBaseAddrThenIoportsThenTheBiosWord) {
    struct Case {
        const char* what;
        const char* baseAddr;  // nullptr: no such file
        std::string_view ioports;
        bool biosWord;
        std::optional<std::uint16_t> record;
    };
    // A source that yields nothing hands over to the next. When only parport1 is listed, its
    // 0xE800 is not taken as the record, and the BIOS word 0x3BC is used instead.
    const Case cases[] = {
        {"base-addr wins", "632\t1656\n", kIoportsWithTwoPorts, true, 0x278},
        {"garbage base-addr", "none\n", kIoportsWithTwoPorts, true, 0x378},
        {"no base-addr", nullptr, kIoportsWithTwoPorts, true, 0x378},
        {"only parport1 listed", nullptr, "      e800-e802 : parport1\n", true, 0x3BC},
        {"nothing but the BIOS word", nullptr, "", true, 0x3BC},
        {"no record at all", nullptr, "", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        if (c.baseAddr != nullptr) folder.write("parport/parport0/base-addr", c.baseAddr);
        folder.write("ioports", std::string(c.ioports));
        if (c.biosWord) folder.write("mem", physicalMemory(0xBC, 0x03));
        EXPECT_EQ(machinePortRecord(fixturePaths(folder)), c.record);
    }
}

TEST(FirmwareRecord, KernelListingJoinsSysctlAndIoports) {
    TempFolder folder;
    folder.write("parport/parport0/base-addr", "888\t1912\n");
    // A folder beside parport0 that holds no base-addr must not turn up as a port.
    folder.write("parport/default/timeslice", "200\n");
    folder.write("ioports", std::string(kIoportsWithTwoPorts));
    const std::vector<ListedParport> listed = listKernelParports(fixturePaths(folder));
    // parport0 is in both sources but listed once; parport1 comes from ioports alone.
    EXPECT_EQ(listed, (std::vector<ListedParport>{{0, 0x378}, {1, 0xE800}}));
    EXPECT_EQ(parportNumberAt(0xE800, listed), 1);
    EXPECT_EQ(parportNumberAt(0x378, listed), 0);
    EXPECT_EQ(parportNumberAt(0x379, listed), std::nullopt);
    EXPECT_EQ(parportNumberAt(0x778, listed), std::nullopt);  // the ECP block is no base

    TempFolder empty;
    EXPECT_TRUE(listKernelParports(fixturePaths(empty)).empty());
}

}  // namespace
}  // namespace korvalen
