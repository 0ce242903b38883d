// The libsigrok glue on the demo driver, in process: the device as the port
// drives it, capture by capture.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "acquisition/port_sampler.h"
#include "platform/port/analyzer_port.h"
#include "platform/port/sigrok/sigrok_device.h"

namespace korvalen::sigrok {
namespace {

// The final false asks for a device, not a listing.
SigrokRequest demo(std::vector<SigrokOption> options) {
    return {"demo", std::move(options), false};
}

// Takes `count` samples in one capture and checks that they count up by one.
void captureCounting(AnalyzerPort& port, int count) {
    SampleCounter counter;
    PortSampler<AnalyzerPort> sampler(port, 0x378, 1, counter);
    // The first value is taken as it comes, since the stream may be anywhere in its count; only
    // the steps after it are checked.
    int previous = sampler.readSample();
    sampler.releaseStrobe();
    for (int n = 1; n < count; ++n) {
        const int sample = sampler.readSample();
        sampler.releaseStrobe();
        // The counter is one byte wide, so 255 is followed by 0. A lost or repeated sample breaks
        // the sequence at once.
        ASSERT_EQ(sample, (previous + 1) % 256) << n;
        previous = sample;
    }
}

TEST(SigrokDevice, StreamsTheDemoAtTheRateAsked) {
    auto device = std::make_unique<SigrokDevice>(demo({{"pattern", "incremental"}, {"samplerate", "2m"}}));
    EXPECT_EQ(device->samplerateHz(), 2'000'000u);
    EXPECT_EQ(device->describe(), "sigrok demo (Demo device): D0..D7 as bits 0..7 at 2 MHz");
    AnalyzerPort port(0x378, std::move(device));
    // 50,000 samples at 2 MHz are 25 ms of signal, taken as one capture.
    captureCounting(port, 50'000);
    const std::optional<DeviceTimebase> timebase = port.takeDeviceTimebase();
    EXPECT_EQ(timebase->sampleRateHz, 2e6);
    EXPECT_EQ(timebase->longestGapSamples, 0.0);
}

TEST(SigrokDevice, KeepsStreamingBetweenCapturesAndStopsWhenUnused) {
    SigrokDevice device(demo({{"pattern", "incremental"}}));
    EXPECT_TRUE(device.startStreaming().fresh);
    // The end of a capture leaves the stream running, so the second start joins it and is not
    // fresh.
    device.captureEnded();
    EXPECT_FALSE(device.startStreaming().fresh);
    device.captureEnded();
    // The sleep must outlast the time the device keeps an unused stream alive; only then does the
    // next start open a fresh one.
    std::this_thread::sleep_for(std::chrono::milliseconds(2600));
    EXPECT_TRUE(device.startStreaming().fresh);
    device.captureEnded();
}

TEST(SigrokDevice, ReopensAfterAFailedStream) {
    auto owned = std::make_unique<SigrokDevice>(demo({{"pattern", "incremental"}, {"samplerate", "1m"}}));
    // The port takes over ownership below, so this reference stays valid only as long as the port
    // lives.
    SigrokDevice& device = *owned;
    AnalyzerPort port(0x378, std::move(owned));
    captureCounting(port, 1000);
    device.streamFailed();
    captureCounting(port, 1000);
    // Numbering restarts with the reopened stream: 1000 samples, not the 2000 of both captures
    // together.
    EXPECT_EQ(port.nextSampleNumber(), 1000u) << "a fresh stream";
    // The settings came back with the device.
    EXPECT_EQ(device.samplerateHz(), 1'000'000u);
}

}  // namespace
}  // namespace korvalen::sigrok
