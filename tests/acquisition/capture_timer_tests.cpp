// The timing every capture records, through the commands themselves: the
// test's capture clock gives a microsecond per sample, so the rate of an
// undisturbed capture is exactly 1 MS/s.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "acquisition/capture_rig.h"
#include "acquisition/capture_timer.h"
#include "acquisition/manual_capture.h"
#include "platform/errors.h"

namespace korvalen {
namespace {

using testing::CaptureRig;
using testing::SampleDrivenClock;

constexpr std::uint64_t kStallNs = 5'000'000;

TEST(CaptureTimer, AStallOfFiveMillisecondsMidCaptureIsTheLargestGap) {
    CaptureRig rig;
    rig.captureClock.stallOnce(6'400, kStallNs);
    rig.keys.afterSamples(12'800, "x").atKeyWait("\r").atKeyWait("\r");
    captureNoDisplay(rig.state, rig.platform);

    ASSERT_TRUE(rig.state.buffer1.timing);
    const CaptureTiming& timing = *rig.state.buffer1.timing;
    EXPECT_EQ(timing.samples, 12'800u);
    EXPECT_EQ(timing.started, testing::kCaptureTime);
    EXPECT_EQ(timing.elapsedNs, static_cast<std::int64_t>(12'800 * SampleDrivenClock::kSampleNs + kStallNs));
    EXPECT_NEAR(timing.rateHz, 12'800 / ((12'800e3 + kStallNs) * 1e-9), 1e-6);
    // Give or take the clock's step, a sample.
    ASSERT_TRUE(timing.largestGapNs);
    EXPECT_NEAR(static_cast<double>(*timing.largestGapNs), kStallNs, SampleDrivenClock::kSampleNs);
    EXPECT_EQ(rig.test.screen.status().title(),
              "KORVALEN \xC2\xB7 buffer 1: 12,800 samples at 719.1 kS/s, largest gap 5.0 ms");
}

TEST(CaptureTimer, AWrappedCaptureIsTimedOverTheSamplesInTheBuffer) {
    CaptureRig rig;
    // The stall falls in the first lap, whose samples the second one overwrites.
    rig.captureClock.stallOnce(100, kStallNs);
    rig.keys.afterSamples(30'000, "x").atKeyWait("\r").atKeyWait("\r");
    captureWithDisplay(rig.state, rig.platform);

    ASSERT_TRUE(rig.state.buffer1.timing);
    EXPECT_EQ(rig.state.buffer1.timing->samples, 12'800u);
    EXPECT_DOUBLE_EQ(rig.state.buffer1.timing->rateHz, 1e6);
    EXPECT_EQ(rig.state.buffer1.timing->largestGapNs, 0);
    // It starts at the oldest sample kept, the 17,201st, 17.2 ms and the stall after the first.
    LocalTime oldest = testing::kCaptureTime;
    oldest.microsecond = 22'200;
    EXPECT_EQ(rig.state.buffer1.timing->started, oldest);
}

TEST(CaptureTimer, ACaptureTheMachineSleptThroughIsTimedByTheMonotonicClockWithoutAGap) {
    CaptureRig rig;
    // The counter went on for 5 s that CLOCK_MONOTONIC did not count.
    rig.captureClock.sleepOnce(6'400, 5'000'000'000);
    rig.keys.afterSamples(12'800, "x").atKeyWait("\r").atKeyWait("\r");
    captureNoDisplay(rig.state, rig.platform);

    ASSERT_TRUE(rig.state.buffer1.timing);
    const CaptureTiming& timing = *rig.state.buffer1.timing;
    EXPECT_EQ(timing.samples, 12'800u);
    EXPECT_EQ(timing.elapsedNs, static_cast<std::int64_t>(12'800 * SampleDrivenClock::kSampleNs));
    EXPECT_DOUBLE_EQ(timing.rateHz, 1e6);
    EXPECT_FALSE(timing.largestGapNs);
    EXPECT_EQ(rig.test.screen.status().title(),
              "KORVALEN \xC2\xB7 buffer 1: 12,800 samples at 1.00 MS/s, largest gap unknown");
}

TEST(CaptureTimer, ACaptureThatFailsLeavesTheBufferWithoutTiming) {
    CaptureRig rig;
    rig.state.buffer1.timing = CaptureTiming{};
    rig.state.portBase = 0xFFFE;  // no room for the registers: 6 at the first sample
    EXPECT_THROW(captureNoDisplay(rig.state, rig.platform), SystemError);
    EXPECT_FALSE(rig.state.buffer1.timing);
}

// A port with a clock of its own, as a logic analyzer is: 2 MS/s, its
// samples taken `apart` device samples apart, and 40 device samples beyond
// that in its longest gap.
class DeviceClockedPort final : public PortIo {
public:
    DeviceClockedPort(PortIo& registers, double apart) : registers_(registers), apart_(apart) {}
    [[nodiscard]] std::uint8_t read(std::uint16_t address) override { return registers_.read(address); }
    void write(std::uint16_t address, std::uint8_t value) override { registers_.write(address, value); }
    [[nodiscard]] std::string describe() const override { return "device-clocked test port"; }
    [[nodiscard]] std::optional<DeviceTimebase> takeDeviceTimebase() override {
        ++asked_;
        return DeviceTimebase{2e6, apart_, asked_ == 1 ? 999.0 : 40.0};
    }

private:
    PortIo& registers_;
    double apart_;
    int asked_ = 0;
};

TEST(CaptureTimer, APortWithItsOwnClockGivesTheRateAndTheGaps) {
    struct Case {
        double apart;  // 1: every sample taken (D); 4: a pause between two (Z)
        double rateHz;
        std::int64_t elapsedNs;
    };
    for (const Case& c : {Case{1, 2e6, 500'000}, Case{4, 5e5, 2'000'000}}) {
        SCOPED_TRACE(c.apart);
        CaptureRig rig;
        DeviceClockedPort port(rig.port, c.apart);
        Platform platform{rig.console,     port, *rig.test.files, rig.test.samples, testing::kTestPortBase, 0,
                          rig.captureClock};
        rig.keys.afterSamples(1'000, "x").atKeyWait("\r").atKeyWait("\r");
        captureNoDisplay(rig.state, platform);

        ASSERT_TRUE(rig.state.buffer1.timing);
        const CaptureTiming& timing = *rig.state.buffer1.timing;
        EXPECT_EQ(timing.samples, 1'000u);
        EXPECT_EQ(timing.rateHz, c.rateHz) << "the device's rate, exactly";
        EXPECT_EQ(timing.elapsedNs, c.elapsedNs);
        // What it missed before the capture started is not the capture's.
        EXPECT_EQ(timing.largestGapNs, 20'000);
    }
}

}  // namespace
}  // namespace korvalen
