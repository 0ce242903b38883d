/*
 * Checks PortSampler on a port that records each access, so both the sample and the exact traffic
 * can be compared. readSample writes 0 to the data register, reads status, writes 4 to control and
 * reads control back. releaseStrobe then writes the idle value to the data register and counts the
 * sample. Both calls are needed for a complete sample, in that order.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "acquisition/port_sampler.h"
#include "platform/port/port_io.h"

namespace korvalen {
namespace {

// One access to the port. The defaulted equality lets whole sequences be compared, so a change in
// order, address or value fails a test.
struct PortOp {
    enum class Kind { kRead, kWrite };
    Kind kind = Kind::kRead;
    std::uint16_t address = 0;
    std::uint8_t value = 0;  // written, or returned by the read
    friend bool operator==(const PortOp&, const PortOp&) = default;
};

PortOp writeOp(std::uint16_t address, std::uint8_t value) {
    return {PortOp::Kind::kWrite, address, value};
}
PortOp readOp(std::uint16_t address, std::uint8_t value) {
    return {PortOp::Kind::kRead, address, value};
}

// GoogleTest finds this function by argument-dependent lookup and uses it in failure messages, so
// it must stay in the same namespace as PortOp.
void PrintTo(const PortOp& op, std::ostream* out) {
    *out << (op.kind == PortOp::Kind::kWrite ? "write(" : "read(") << std::hex << op.address << ") "
         << static_cast<int>(op.value);
}

// Records every access; a read returns what `registers` holds for its address.
class RecordingPort final : public PortIo {
public:
    [[nodiscard]] std::uint8_t read(std::uint16_t address) override {
        // The map's operator[] inserts a zero for an address not set up, so an unprepared register
        // reads as 0.
        const std::uint8_t value = registers[address];
        ops.push_back(readOp(address, value));
        return value;
    }
    // A write is recorded but does not change the registers, so reading control back returns the
    // prepared value and not the 4 just written.
    void write(std::uint16_t address, std::uint8_t value) override { ops.push_back(writeOp(address, value)); }
    [[nodiscard]] std::string describe() const override { return "recording port"; }

    std::map<std::uint16_t, std::uint8_t> registers;
    std::vector<PortOp> ops;
};

constexpr std::uint16_t kBase = 0x378;

TEST(PortSampler, PacksStatusAndControlReadBackIntoOneSample) {
    struct Case {
        std::uint8_t status;
        std::uint8_t controlReadBack;
        int sample;
    };
    // The high half of the sample is status bits 4 to 7 with bit 7 inverted, the low half is
    // control bits 0 to 3 with all but bit 2 inverted. For status 0xC0 and control 0x03 that is
    // 0x40 from the first and 0x03 ^ 0x0B = 0x08 from the second, together 72.
    const Case cases[] = {
        {0x78, 0x04, 255},                   // every line high
        {0x80, 0x0B, 0},                     // every line low
        {0x00, 0x0B, 128},                   // only BUSY high
        {0x08, 0x0B, 128},                   // the ERROR line never matters
        {0x88, 0x04, 15},  {0x87, 0x0B, 0},  // nor do status bits 0..2
        {0x80, 0xFB, 0},                     // nor control bits 4..7
        {0x80, 0x0A, 1},                     // STROBE is sample bit 0, inverted
        {0x80, 0x0F, 4},                     // INIT is bit 2, not inverted
        {0x90, 0x0B, 16},                    // SELECT is bit 4
        {0xC0, 0x03, 72},                    // ACK and SELECT IN
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "status " << std::hex << int{c.status} << " control " << int{c.controlReadBack});
        RecordingPort port;
        port.registers = {{kBase + 1, c.status}, {kBase + 2, c.controlReadBack}};
        SampleCounter counter;
        // Instantiated on the interface, so the accesses go through virtual calls. The argument 1
        // is the idle value that the release writes to the data register.
        PortSampler<PortIo> sampler(port, kBase, 1, counter);
        EXPECT_EQ(sampler.readSample(), c.sample);
    }
}

TEST(PortSampler, OneSampleIsFiveAccessesInTheirOrderAndIsCountedAtTheRelease) {
    RecordingPort port;
    port.registers = {{kBase + 1, 0x78}, {kBase + 2, 0x04}};
    SampleCounter counter;
    PortSampler<PortIo> sampler(port, kBase, 1, counter);

    EXPECT_EQ(sampler.readSample(), 255);
    // Reading alone does not count; a sample that is never released is left out of the total.
    EXPECT_EQ(counter.taken, 0u);
    sampler.releaseStrobe();

    // The write of 4 has to come before control is read back: it releases the four control pins,
    // so that the device's levels can show on them.
    const std::vector<PortOp> expected = {writeOp(0x378, 0), readOp(0x379, 0x78), writeOp(0x37A, 4),
                                          readOp(0x37A, 0x04), writeOp(0x378, 1)};
    EXPECT_EQ(port.ops, expected);
    EXPECT_EQ(counter.taken, 1u);
}

TEST(PortSampler, TheDataRegisterSeesOnlyZeroThenTheIdleValue) {
    RecordingPort port;
    SampleCounter counter;
    PortSampler<PortIo> sampler(port, kBase, 1, counter);
    for (int sample = 0; sample < 3; ++sample) {
        (void)sampler.readSample();
        sampler.releaseStrobe();
    }
    std::vector<int> dataWrites;
    for (const PortOp& op : port.ops) {
        if (op.kind == PortOp::Kind::kWrite && op.address == kBase) dataWrites.push_back(op.value);
    }
    // Each 0 is the falling edge that asks the device for new levels, and each 1 prepares the next
    // one. A stray value in between could move the device an extra step.
    EXPECT_EQ(dataWrites, (std::vector<int>{0, 1, 0, 1, 0, 1}));
    EXPECT_EQ(counter.taken, 3u);
}

// Port addresses are unsigned: PCI cards sit above 8000h. Only a base whose
// registers would lie past FFFFh fails, with Overflow, and before any access.
TEST(PortSampler, EveryBaseWorksUnlessItsRegistersPassFFFFh) {
    struct Case {
        std::uint16_t base;
        bool overflows;
    };
    // The highest register is base + 2: from 0xFFFD it is 0xFFFF and still fits, from 0xFFFE it
    // would be 0x10000. The bases from 0x7FFE to 0x8000 straddle the signed 16-bit limit, where
    // nothing may change.
    const Case cases[] = {{0x0278, false}, {0x7FFE, false}, {0x7FFF, false}, {0x8000, false},
                          {0xE800, false}, {0xFFFD, false}, {0xFFFE, true},  {0xFFFF, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "base " << std::hex << c.base);
        RecordingPort port;
        SampleCounter counter;
        if (c.overflows) {
            try {
                // The constructor is inside the try block as well, so the error may come from it
                // or from the first read.
                PortSampler<PortIo> sampler(port, c.base, 1, counter);
                (void)sampler.readSample();
                ADD_FAILURE() << "no error raised";
            } catch (const SystemError& error) {
                EXPECT_EQ(error.code, errc::kOverflow);
            }
            // The range must be checked before the first write, or a refused base would still have
            // touched the hardware.
            EXPECT_TRUE(port.ops.empty());
            continue;
        }
        PortSampler<PortIo> sampler(port, c.base, 1, counter);
        (void)sampler.readSample();
        sampler.releaseStrobe();
        // Adding an int offset gives an int, so the sum is cast back to the 16 bits of an address.
        const auto at = [&](int offset) { return static_cast<std::uint16_t>(c.base + offset); };
        // Both reads return 0 because no register was prepared.
        const std::vector<PortOp> expected = {writeOp(at(0), 0), readOp(at(1), 0), writeOp(at(2), 4),
                                              readOp(at(2), 0), writeOp(at(0), 1)};
        EXPECT_EQ(port.ops, expected);
    }
}

}  // namespace
}  // namespace korvalen
