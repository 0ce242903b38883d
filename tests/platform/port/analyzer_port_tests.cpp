#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "acquisition/port_sampler.h"
#include "platform/errors.h"
#include "platform/port/analyzer_port.h"
#include "support/fake_analyzer.h"

namespace korvalen {
namespace {

using testing::FakeAnalyzer;
using Stream = FakeAnalyzer::Stream;
using Then = FakeAnalyzer::Then;

constexpr std::uint16_t kBase = 0x378;

// The port and the fake behind it, which the port owns.
struct Rig {
    explicit Rig(std::vector<Stream> streams, std::size_t ringCapacity = std::size_t{1} << 17,
                 std::chrono::nanoseconds stallLimit = std::chrono::milliseconds(200)) {
        auto owned = std::make_unique<FakeAnalyzer>(std::move(streams), ringCapacity, stallLimit);
        device = owned.get();
        port = std::make_unique<AnalyzerPort>(kBase, std::move(owned));
    }
    FakeAnalyzer* device;
    std::unique_ptr<AnalyzerPort> port;
    SampleCounter counter;
};

// Takes `count` samples in one capture through the sampler's five accesses.
std::vector<int> capture(Rig& rig, int count) {
    PortSampler<AnalyzerPort> sampler(*rig.port, kBase, 1, rig.counter);
    std::vector<int> taken;
    for (int n = 0; n < count; ++n) {
        taken.push_back(sampler.readSample());
        sampler.releaseStrobe();
    }
    return taken;
}

int errorCodeOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const SystemError& error) {
        return error.code;
    }
    return 0;
}

TEST(AnalyzerPort, TakesEverySampleOnceInOrderAcrossCaptures) {
    Rig rig({{50'000, Then::kStalls}});
    const std::vector<int> first = capture(rig, 300);
    const std::vector<int> second = capture(rig, 300);
    for (int n = 0; n < 300; ++n) {
        ASSERT_EQ(first[n], FakeAnalyzer::sampleOf(0, n)) << n;
        // The stream went on between the captures: the second takes up where the first stopped.
        ASSERT_EQ(second[n], FakeAnalyzer::sampleOf(0, 300 + n)) << n;
    }
    EXPECT_EQ(rig.device->starts, 2);
    EXPECT_EQ(rig.device->capturesEnded, 2);
    EXPECT_EQ(rig.port->nextSampleNumber(), 600u);
    // The second capture's timing: the device's rate, every sample taken, no gap.
    const std::optional<DeviceTimebase> timebase = rig.port->takeDeviceTimebase();
    ASSERT_TRUE(timebase);
    EXPECT_EQ(timebase->sampleRateHz, 1e6);
    EXPECT_EQ(timebase->samplesApart, 1.0);
    EXPECT_EQ(timebase->longestGapSamples, 0.0);
}

TEST(AnalyzerPort, ItsRegistersGiveTheSamplerEachSampleAsTakenPastThem) {
    // Through the virtual interface the sampler makes its five accesses; the
    // register model must give back what the loops take directly.
    Rig rig({{512, Then::kStalls}});
    PortSampler<PortIo> sampler(*rig.port, kBase, 1, rig.counter);
    for (int n = 0; n < 256; ++n) {
        ASSERT_EQ(sampler.readSample(), n) << n;
        sampler.releaseStrobe();
    }
    EXPECT_EQ(rig.port->takeSample(), 0);
    // Reading the registers takes nothing; only a falling strobe does.
    EXPECT_EQ(rig.port->read(kBase + 1), rig.port->read(kBase + 1));
    rig.port->write(kBase, 0);
    rig.port->write(kBase, 0);
    EXPECT_EQ(rig.port->takeSample(), 2);
}

TEST(AnalyzerPort, ALoopMoreThanARingBehindJumpsToTheNewestAndCountsTheSkip) {
    Rig rig({{10, Then::kStalls}}, 1024);
    PortSampler<AnalyzerPort> sampler(*rig.port, kBase, 1, rig.counter);
    EXPECT_EQ(sampler.readSample(), FakeAnalyzer::sampleOf(0, 0));
    sampler.releaseStrobe();
    // The device delivers 5000 more while the loop is away: the ring holds 1024.
    rig.device->ring().publish(
        5000, [](std::uint64_t k) { return FakeAnalyzer::sampleOf(0, 10 + k); }, SampleRing::nowNs());
    EXPECT_EQ(sampler.readSample(), FakeAnalyzer::sampleOf(0, 5009));
    sampler.releaseStrobe();
    // The skip is the capture's gap; the samples taken still lie one apart.
    const std::optional<DeviceTimebase> timebase = rig.port->takeDeviceTimebase();
    EXPECT_EQ(timebase->samplesApart, 1.0);
    EXPECT_EQ(timebase->longestGapSamples, 5008.0);
    // Taken again, it covers what came since: nothing.
    EXPECT_EQ(rig.port->takeDeviceTimebase()->longestGapSamples, 0.0);
}

TEST(AnalyzerPort, AfterAPauseItMovesOnByTheSamplesOfTheTimeThatPassed) {
    // The fake runs at 1 MHz: a turn of 30 ms is some 30,000 samples; a second
    // of them is delivered, for a machine that oversleeps. The bounds leave a
    // loaded machine 10 ms where a turn is to be quick.
    Rig rig({{1'000'000, Then::kStalls}}, std::size_t{1} << 20);
    PortSampler<AnalyzerPort> sampler(*rig.port, kBase, 1, rig.counter);
    EXPECT_EQ(sampler.readSample(), FakeAnalyzer::sampleOf(0, 0));
    sampler.releaseStrobe();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    rig.port->afterPause();
    (void)sampler.readSample();
    sampler.releaseStrobe();
    const std::uint64_t second = rig.port->nextSampleNumber() - 1;
    EXPECT_GE(second, 30'000u);
    EXPECT_LT(second, 600'000u);  // a loaded machine may sleep long, but not over half a second
    // A short turn moves on little, and never takes a sample twice.
    rig.port->afterPause();
    (void)sampler.readSample();
    const std::uint64_t third = rig.port->nextSampleNumber() - 1;
    EXPECT_GT(third, second);
    EXPECT_LT(third, second + 10'000);
    // Three samples over `third` device samples: the mean is how far apart
    // they lie, the long first turn the gap beyond it.
    const std::optional<DeviceTimebase> timebase = rig.port->takeDeviceTimebase();
    const double apart = static_cast<double>(third + 1) / 3;
    EXPECT_DOUBLE_EQ(timebase->samplesApart, apart);
    EXPECT_DOUBLE_EQ(timebase->longestGapSamples, static_cast<double>(second) - apart);

    // Past what was delivered: the loop waits for the device to get there.
    // The device's thread is started before the turn, so that starting it is
    // no part of what the turn measures.
    Rig behind({{10, Then::kStalls}});
    PortSampler<AnalyzerPort> late(*behind.port, kBase, 1, behind.counter);
    (void)late.readSample();
    std::atomic<bool> turnOver{false};
    std::jthread device([&] {
        while (!turnOver.load()) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        behind.device->ring().publish(
            100'000, [](std::uint64_t k) { return FakeAnalyzer::sampleOf(0, 10 + k); }, SampleRing::nowNs());
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    behind.port->afterPause();
    turnOver = true;
    const int sample = late.readSample();
    const std::uint64_t number = behind.port->nextSampleNumber() - 1;
    EXPECT_GE(number, 2000u);
    EXPECT_EQ(sample, FakeAnalyzer::sampleOf(0, number));
    // The wait for that delivery is no part of the turn: the next sample lies
    // a quick turn further on, not the wait's 30 ms.
    behind.port->afterPause();
    (void)late.readSample();
    EXPECT_LT(behind.port->nextSampleNumber() - 1 - number, 10'000u);
}

TEST(AnalyzerPort, AStreamThatEndsOrStallsRaises57AfterItsLastSample) {
    for (const Then then : {Then::kEnds, Then::kStalls}) {
        SCOPED_TRACE(then == Then::kEnds ? "ends" : "stalls");
        Rig rig({{40, then}, {40, then}});
        std::vector<int> taken;
        PortSampler<AnalyzerPort> sampler(*rig.port, kBase, 1, rig.counter);
        const int code = errorCodeOf([&] {
            for (;;) {
                taken.push_back(sampler.readSample());
                sampler.releaseStrobe();
            }
        });
        EXPECT_EQ(code, errc::kDeviceIoError);
        EXPECT_EQ(taken.size(), 40u);
        EXPECT_EQ(rig.device->failures, 1);
        EXPECT_EQ(rig.counter.taken, 40u);
    }
}

// A Z capture whose last pause took the loop beyond what was delivered: the
// next capture goes on from there, never back to a sample before it.
TEST(AnalyzerPort, ACaptureAfterAPauseBeyondTheDeliveredGoesOnFromThere) {
    Rig rig({{100, Then::kStalls}});
    {
        PortSampler<AnalyzerPort> sampler(*rig.port, kBase, 1, rig.counter);
        (void)sampler.readSample();
        sampler.releaseStrobe();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        rig.port->afterPause();
    }
    const std::uint64_t passedTo = rig.port->nextSampleNumber();
    ASSERT_GT(passedTo, 100u);
    rig.port->beginCapture();
    EXPECT_EQ(rig.port->nextSampleNumber(), passedTo);
    rig.port->endCapture();
}

// Z's pause moved the loop past the last sample of a stream that has ended:
// nothing more will come, so 57 comes at once, not after the stall limit.
TEST(AnalyzerPort, AStreamThatEndedBeforeWherePausesTookTheLoopRaises57AtOnce) {
    Rig rig({{10, Then::kEnds}}, std::size_t{1} << 17, std::chrono::seconds(30));
    PortSampler<AnalyzerPort> sampler(*rig.port, kBase, 1, rig.counter);
    (void)sampler.readSample();
    sampler.releaseStrobe();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    rig.port->afterPause();
    ASSERT_GT(rig.port->nextSampleNumber(), 10u);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(errorCodeOf([&] { (void)sampler.readSample(); }), errc::kDeviceIoError);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST(AnalyzerPort, ACaptureAfterAFailureStartsAFreshStreamOrRaises57) {
    Rig rig({{5, Then::kEnds}, {500, Then::kStalls}});
    EXPECT_EQ(errorCodeOf([&] { (void)capture(rig, 10); }), errc::kDeviceIoError);
    const std::vector<int> again = capture(rig, 100);
    EXPECT_EQ(again.front(), FakeAnalyzer::sampleOf(1, 0));
    EXPECT_EQ(rig.port->nextSampleNumber(), 100u);

    Rig gone({{5, Then::kEnds}});
    EXPECT_EQ(errorCodeOf([&] { (void)capture(gone, 10); }), errc::kDeviceIoError);
    EXPECT_EQ(errorCodeOf([&] { (void)capture(gone, 1); }), errc::kDeviceIoError);
    EXPECT_EQ(gone.counter.taken, 5u);
}

TEST(AnalyzerPort, ASampleOutsideACaptureIsAProgrammingError) {
    Rig rig({{5, Then::kStalls}});
    EXPECT_THROW(rig.port->write(kBase, 0), std::logic_error);
}

// The device's thread laps the loop again and again: every sample the loop
// takes must be the one its number says, never a later lap's.
TEST(AnalyzerPort, NeverTakesASampleThatALaterLapOverwrote) {
    Rig rig({{0, Then::kStalls}}, 256);
    PortSampler<AnalyzerPort> sampler(*rig.port, kBase, 1, rig.counter);
    SampleRing& ring = rig.device->ring();
    std::atomic<bool> stop{false};
    std::thread producer([&] {
        std::uint64_t n = 0;
        while (!stop.load(std::memory_order_relaxed)) {
            // Sample n is n mod 251, which a lap of 256 cannot fake.
            ring.publish(
                97, [&](std::uint64_t k) { return static_cast<std::uint8_t>((n + k) % 251); },
                SampleRing::nowNs());
            n += 97;
        }
    });
    int wrong = 0;
    for (int k = 0; k < 200'000; ++k) {
        const int sample = sampler.readSample();
        sampler.releaseStrobe();
        const std::uint64_t number = rig.port->nextSampleNumber() - 1;
        if (sample != static_cast<int>(number % 251)) ++wrong;
    }
    stop = true;
    producer.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(rig.port->takeDeviceTimebase()->longestGapSamples, 0.0);
}

}  // namespace
}  // namespace korvalen
