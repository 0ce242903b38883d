/*
 * Runs captureUnattended on a CaptureRig and compares what buffer 1 then holds with expectedRing
 * for the number of samples the rig says were taken. A HeardCounts goes in as the progress: it
 * keeps the counts the capture reports, and its hook lets a test act while the capture is still
 * running. From this the tests check the labels and timing of a finished capture, a stop requested
 * part way, and how often the capture reports.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "acquisition/capture_progress.h"
#include "acquisition/capture_rig.h"
#include "acquisition/unattended_capture.h"

namespace korvalen {
namespace {

using testing::CaptureRig;
using testing::expectedRing;
using testing::rampSample;

// The two readings lie 0.2 s apart with midnight between them, so a label that mixed the old date
// with the new time would show.
constexpr LocalTime kFirstReading{2026, 12, 20, 23, 59, 59, 900'000};
constexpr LocalTime kSecondReading{2026, 12, 21, 0, 0, 0, 100'000};

// The samples taken that the progress heard of, and what it does at a count.
class HeardCounts final : public CaptureProgress {
public:
    // The count is stored before the hook runs, so the list also holds the count at which a hook
    // ends the capture. An empty std::function throws when called, hence the test before the call.
    void samplesTaken(std::uint64_t count) override {
        counts.push_back(count);
        if (onCount) onCount(count);
    }
    std::vector<std::uint64_t> counts;
    std::function<void(std::uint64_t)> onCount;
};

TEST(UnattendedCapture, TakesItsSamplesAsTheMenuWouldAndLabelsWithTheGivenTexts) {
    struct Case {
        UnattendedMode mode;
        std::uint64_t samples;
    };
    // The counts fall below, exactly on and beyond the 12,800 slots of the ring, so both an
    // unfilled and a wrapped buffer are compared.
    const Case cases[] = {
        {UnattendedMode::kNoDisplay, 1},      {UnattendedMode::kNoDisplay, 12'800},
        {UnattendedMode::kNoDisplay, 20'000}, {UnattendedMode::kDelay, 3},
        {UnattendedMode::kDelay, 13'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.mode == UnattendedMode::kDelay ? "Z " : "D ") << c.samples);
        // D and Z read the time before the date: across midnight the new day's date.
        CaptureRig rig(rampSample, {kFirstReading, kSecondReading});
        // Set beforehand to show that a capture into buffer 1 leaves the spare texts as they were.
        rig.state.buffer1.spareText = {"KEPT", "", ""};
        UnattendedCapture request;
        request.mode = c.mode;
        request.samples = c.samples;
        request.delayCount = 2;
        request.callsign = "W1AW";
        request.comments = "7.040 MHZ";
        HeardCounts progress;

        EXPECT_EQ(captureUnattended(rig.state, rig.platform, request, progress), CaptureStop::kSampleCount);

        const BufferRecord& record = rig.state.buffer1;
        EXPECT_EQ(rig.samplesTaken(), c.samples);
        EXPECT_TRUE(record.samples == expectedRing(c.samples));
        // The index is the slot after the last sample: 20,000 samples give 7,200, and exactly
        // 12,800 give 0.
        EXPECT_EQ(record.stopIndex, static_cast<float>(c.samples % kCaptureLength));
        EXPECT_EQ(record.captureTime, "00:00:00");
        EXPECT_EQ(record.captureDate, "12-21-2026");
        EXPECT_EQ(record.callsign, "W1AW");
        EXPECT_EQ(record.comments, "7.040 MHZ");
        EXPECT_EQ(record.spareText[0], "KEPT");
        ASSERT_TRUE(record.timing);
        EXPECT_EQ(record.timing->samples, std::min<std::uint64_t>(c.samples, kCaptureLength));
    }
}

TEST(UnattendedCapture, AnEndRequestedStopsItAsAKeyWouldAndItIsKept) {
    CaptureRig rig;
    HeardCounts progress;
    progress.onCount = [&](std::uint64_t count) {
        if (count >= 30'000) rig.test.keyboard.requestClose();
    };
    UnattendedCapture request;
    request.samples = 1'000'000;
    request.callsign = "KEPT";

    EXPECT_EQ(captureUnattended(rig.state, rig.platform, request, progress), CaptureStop::kEndRequested);

    // Seen at the next checkpoint, one spacing later at most.
    const std::uint64_t taken = rig.samplesTaken();
    EXPECT_GT(taken, 30'000u);
    // Far below the million samples asked for, so it was the request that ended the capture.
    EXPECT_LT(taken, 2 * 30'000u);
    EXPECT_TRUE(rig.state.buffer1.samples == expectedRing(taken));
    EXPECT_EQ(rig.state.buffer1.callsign, "KEPT");
}

TEST(UnattendedCapture, CheckpointsFollowTheLoopsSpeedAndNeverPassTheCount) {
    // The rig's capture clock gives every sample a microsecond: a second of
    // samples, checked about every 20 ms once the spacing has grown to it.
    CaptureRig rig;
    HeardCounts progress;
    UnattendedCapture request;
    request.samples = 1'000'000;
    (void)captureUnattended(rig.state, rig.platform, request, progress);

    EXPECT_EQ(rig.samplesTaken(), request.samples);
    ASSERT_FALSE(progress.counts.empty());
    EXPECT_TRUE(std::is_sorted(progress.counts.begin(), progress.counts.end()));
    EXPECT_LT(progress.counts.back(), request.samples);
    // A million samples of 1 µs last one second, which at 20 ms a checkpoint is about 50 reports;
    // the bounds leave room for the closer ones at the start.
    EXPECT_GT(progress.counts.size(), 25u);
    EXPECT_LT(progress.counts.size(), 120u);
}

}  // namespace
}  // namespace korvalen
