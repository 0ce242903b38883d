#include <gtest/gtest.h>

#include <memory>

#include "acquisition/port_sampler.h"
#include "platform/port/simulated_port.h"

namespace korvalen {
namespace {

// Presents whatever the test sets and counts how often it was asked.
class ScriptedSource final : public LineSource {
public:
    [[nodiscard]] std::uint8_t next() override {
        ++asked;
        return level;
    }
    [[nodiscard]] std::string describe() const override { return "scripted"; }

    std::uint8_t level = 0;
    int asked = 0;
};

// Builds a port around a scripted source. The port owns the source and the rig keeps a plain
// pointer to it, valid only while the port lives.
struct SimulatedRig {
    explicit SimulatedRig(std::uint16_t base = 0x378) {
        auto owned = std::make_unique<ScriptedSource>();
        // Taken before the move, which leaves the unique_ptr empty.
        source = owned.get();
        port = std::make_unique<SimulatedPort>(base, std::move(owned));
    }
    ScriptedSource* source = nullptr;
    std::unique_ptr<SimulatedPort> port;
};

TEST(SimulatedPort, TheSamplerReadsBackEveryLinePattern) {
    SimulatedRig rig;
    SampleCounter counter;
    PortSampler<SimulatedPort> sampler(*rig.port, 0x378, 1, counter);
    for (int pattern = 0; pattern < 256; ++pattern) {
        rig.source->level = static_cast<std::uint8_t>(pattern);
        ASSERT_EQ(sampler.readSample(), pattern);
        sampler.releaseStrobe();
    }
    EXPECT_EQ(rig.source->asked, 256);
}

TEST(SimulatedPort, SamplesNormallyAtABaseAboveThe16BitSignedRange) {
    // 0xE800 would be negative as a signed 16-bit number, so an address that was sign-extended
    // anywhere would miss the registers.
    SimulatedRig rig(0xE800);
    SampleCounter counter;
    PortSampler<SimulatedPort> sampler(*rig.port, 0xE800, 1, counter);
    rig.source->level = 0xA5;
    EXPECT_EQ(sampler.readSample(), 0xA5);
}

TEST(SimulatedPort, StatusCarriesLinesFourToSevenWithBusyInverted) {
    struct Case {
        std::uint8_t lines;
        std::uint8_t status;
    };
    const Case cases[] = {{0x00, 0x8F}, {0xFF, 0x7F}, {0x80, 0x0F}, {0x10, 0x9F}, {0x0F, 0x8F}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "lines " << std::hex << int{c.lines});
        EXPECT_EQ(simulatedStatus(c.lines), c.status);
    }
}

TEST(SimulatedPort, ControlReadBackIsOpenCollector) {
    struct Case {
        std::uint8_t written;
        std::uint8_t lines;
        std::uint8_t readBack;
    };
    const Case cases[] = {
        {0x04, 0x0F, 0xC4},  // all released, device high: inverted bits read 0, INIT 1
        {0x04, 0x00, 0xCB},  // all released, device pulls every line low
        {0x04, 0x05, 0xCE},  // STROBE and INIT high, AUTOFEED and SELECT IN low
        {0x0B, 0x0F, 0xCB},  // bits 0, 1, 3 pull their pins low; INIT written 0 pulls low
        {0x00, 0x0F, 0xC0},  // inverted bits released high; INIT pulled low
        {0x34, 0x0F, 0xF4},  // interrupt enable and direction read back as written
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "written " << std::hex << int{c.written} << " lines " << int{c.lines});
        EXPECT_EQ(simulatedControlReadBack(c.written, c.lines), c.readBack);
    }
}

TEST(SimulatedPort, TheDeviceMovesOnOnlyWhenDataLineZeroFalls) {
    struct Case {
        const char* what;
        std::uint8_t before;
        std::uint8_t written;
        int advances;
    };
    const Case cases[] = {
        {"1 to 0", 0x01, 0x00, 1}, {"3 to 2", 0x03, 0x02, 1}, {"0 to 0", 0x00, 0x00, 0},
        {"0 to 1", 0x00, 0x01, 0}, {"1 to 1", 0x01, 0x01, 0}, {"1 to 0xFE", 0x01, 0xFE, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimulatedRig rig;
        rig.port->write(0x378, c.before);
        const int askedBefore = rig.source->asked;
        rig.port->write(0x378, c.written);
        EXPECT_EQ(rig.source->asked - askedBefore, c.advances);
        EXPECT_EQ(rig.port->read(0x378), c.written);
    }

    // Nothing else moves it: control writes, reads, or any other address.
    SimulatedRig rig;
    rig.port->write(0x37A, 0x00);
    rig.port->write(0x37A, 0x04);
    (void)rig.port->read(0x379);
    (void)rig.port->read(0x37A);
    // One address below the data register and one above the control register.
    rig.port->write(0x377, 0x00);
    rig.port->write(0x37B, 0x00);
    EXPECT_EQ(rig.source->asked, 0);
}

TEST(SimulatedPort, TheFirstSampleGetsTheFirstLevelsAndAddressesBesideTheRegistersFloat) {
    SimulatedRig rig;
    // Addresses without a register read as all ones, as on a bus that nothing drives.
    EXPECT_EQ(rig.port->read(0x377), 0xFF);
    EXPECT_EQ(rig.port->read(0x37B), 0xFF);
    SampleCounter counter;
    PortSampler<SimulatedPort> sampler(*rig.port, 0x378, 1, counter);
    rig.source->level = 0x42;
    EXPECT_EQ(sampler.readSample(), 0x42);
    // The first write of 0 already counts as a fall, without a strobe raised beforehand; otherwise
    // the first sample would miss the first levels.
    EXPECT_EQ(rig.source->asked, 1);
}

}  // namespace
}  // namespace korvalen
