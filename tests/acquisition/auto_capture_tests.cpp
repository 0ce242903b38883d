#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "acquisition/auto_capture.h"
#include "acquisition/block_score.h"
#include "acquisition/capture_progress.h"
#include "acquisition/capture_rig.h"
#include "datafiles/capture_file.h"
#include "platform/errors.h"

namespace korvalen {
namespace {

using testing::CaptureRig;
using testing::rampSample;
using testing::trimmedRow;

constexpr std::uint64_t kCapture = kCaptureLength;
// Above the largest possible block score, 16640: block 1 of every capture qualifies.
constexpr float kEveryCaptureQualifies = 20000;

// The capture files, as drive C shows them: the hidden timing beside each is not one.
std::set<std::string> dataFiles(const CaptureRig& rig) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(rig.test.dataFolder())) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with('.')) names.insert(name);
    }
    return names;
}

std::set<std::string> autoFiles(char lastLetter) {
    std::set<std::string> names;
    for (char letter = 'A'; letter <= lastLetter; ++letter) names.insert(std::string("AUTO.") + letter);
    return names;
}

BufferRecord readAutoFile(CaptureRig& rig, char letter) {
    BufferRecord record;
    readCaptureFile(*rig.test.files, 2, std::string("C:\\TI\\DTA\\AUTO.") + letter, record);
    return record;
}

// A ramp capture that began with sample `first`, with the six end markers.
SampleBuffer expectedAutoSamples(std::uint64_t first) {
    SampleBuffer expected;
    for (int slot = 0; slot < kCaptureLength; ++slot) expected[slot] = rampSample(first + slot);
    for (int slot = 12794; slot <= 12799; ++slot) expected[slot] = kMarkerValue;
    return expected;
}

TEST(AutoCapture, SavesAutoAToAutoZWhenEveryCaptureQualifies) {
    CaptureRig rig;
    rig.state.checkNumber = kEveryCaptureQualifies;
    rig.state.buffer1.spareText = {"S1", "", "S3"};
    rig.state.buffer1.spareCount = {4, 5, -6};

    autoCapture(rig.state, rig.platform);

    EXPECT_EQ(rig.samplesTaken(), 26 * kCapture);
    EXPECT_EQ(dataFiles(rig), autoFiles('Z'));
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        SCOPED_TRACE(letter);
        const BufferRecord saved = readAutoFile(rig, letter);
        EXPECT_TRUE(saved.samples ==
                    expectedAutoSamples(static_cast<std::uint64_t>(letter - 'A') * kCapture));
        EXPECT_EQ(saved.stopIndex, 12798);
        EXPECT_EQ(saved.callsign, "");
        EXPECT_EQ(saved.comments, " AUTOMATIC INPUT");
        EXPECT_EQ(saved.captureDate, "07-04-1990");
        EXPECT_EQ(saved.captureTime, "13:45:30");
        EXPECT_EQ(saved.spareText, rig.state.buffer1.spareText);
        EXPECT_EQ(saved.spareCount, rig.state.buffer1.spareCount);
        // Each cycle is timed on its own, and its timing is saved beside its file.
        ASSERT_TRUE(saved.timing);
        EXPECT_EQ(saved.timing->samples, kCapture);
        EXPECT_DOUBLE_EQ(saved.timing->rateHz, 1e6);
        EXPECT_EQ(saved.timing->started, testing::kCaptureTime);
    }
    EXPECT_EQ(
        rig.test.screen.status().title(),
        "KORVALEN \xC2\xB7 buffer 1 saved as AUTO.Z: 12,800 samples at 1.00 MS/s, largest gap 0 \xC2\xB5s");
    // One poll at block 1 of each capture and one after each save but the last:
    // a key typed during the 26th save is left for the main menu.
    EXPECT_EQ(rig.keys.emptyPolls(), 26 + 25);

    // The screen was cleared once and scrolled; the last cycle ends the text.
    int last = 25;
    while (last > 1 && trimmedRow(rig, last).empty()) --last;
    EXPECT_EQ(trimmedRow(rig, last), " SAVING");
    EXPECT_EQ(trimmedRow(rig, last - 2), "    CHECKING INPUT");
    EXPECT_EQ(trimmedRow(rig, last - 4), "                     AUTOMATIC STOP ON SIGNAL");
    EXPECT_EQ(trimmedRow(rig, last - 5), "                        DATA BEING TAKEN");
}

TEST(AutoCapture, AKeyDuringTheCaptureEndsTheCommandAfterBlockOneWithoutSaving) {
    CaptureRig rig;
    rig.state.checkNumber = kEveryCaptureQualifies;
    rig.state.buffer1.callsign = "OLD";
    rig.keys.afterSamples(100, "x");

    autoCapture(rig.state, rig.platform);

    EXPECT_EQ(rig.samplesTaken(), kCapture);  // the capture itself is never interrupted
    EXPECT_TRUE(dataFiles(rig).empty());
    EXPECT_EQ(rig.keys.emptyPolls(), 1);
    const BufferRecord& record = rig.state.buffer1;
    EXPECT_TRUE(record.samples == expectedAutoSamples(0));
    EXPECT_EQ(record.samples[kCaptureLength], 0);
    EXPECT_EQ(record.stopIndex, 12798);
    EXPECT_EQ(record.callsign, "");
    EXPECT_EQ(record.comments, " AUTOMATIC INPUT");
    EXPECT_EQ(record.captureDate, "07-04-1990");
    EXPECT_EQ(record.captureTime, "13:45:30");
    EXPECT_EQ(rig.state.captureIndex, 12800);
}

TEST(AutoCapture, ANegativeCheckNumberNeverSaves) {
    CaptureRig rig;
    rig.state.checkNumber = -1;
    rig.keys.afterSamples(3 * kCapture + 50, "x");

    autoCapture(rig.state, rig.platform);

    EXPECT_TRUE(dataFiles(rig).empty());
    EXPECT_EQ(rig.samplesTaken(), 4 * kCapture);
    EXPECT_EQ(rig.keys.emptyPolls(), 3 * 20 + 1);  // every block of three captures, then the key
}

TEST(AutoCapture, ABlockQualifiesOnlyWhenItScoresBelowTheCheckNumber) {
    // Block 1 is at the mid level but for one slot 100 above it; every other
    // block lies far off. Block 1 scores exactly 100.
    const auto block1Scores100 = [](std::uint64_t n) -> std::uint8_t {
        const std::uint64_t slot = n % kCapture;
        return slot == 0 ? 225 : slot < 640 ? 125 : 0;
    };
    struct Case {
        float checkNumber;
        bool saved;
    };
    const Case cases[] = {{100, false}, {100.5f, true}, {101, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.checkNumber);
        CaptureRig rig(block1Scores100);
        rig.state.checkNumber = c.checkNumber;
        rig.keys.afterSamples(kCapture + 1, "x");  // seen at the first block check of capture 2

        autoCapture(rig.state, rig.platform);

        ASSERT_EQ(blockScore(rig.state.buffer1.samples, 1), 100);
        EXPECT_EQ(dataFiles(rig), c.saved ? autoFiles('A') : std::set<std::string>{});
        EXPECT_EQ(rig.samplesTaken(), 2 * kCapture);
    }
}

TEST(AutoCapture, EveryRunNamesItsFilesFromAutoAAgain) {
    CaptureRig rig;
    rig.state.checkNumber = kEveryCaptureQualifies;
    rig.keys.afterSamples(3 * kCapture + 1, "x");
    autoCapture(rig.state, rig.platform);
    ASSERT_EQ(dataFiles(rig), autoFiles('C'));

    rig.keys.afterSamples(rig.samplesTaken() + kCapture + 1, "x");
    autoCapture(rig.state, rig.platform);

    // AUTO.A was replaced by the fifth capture; B and C keep the first run's.
    EXPECT_EQ(dataFiles(rig), autoFiles('C'));
    EXPECT_TRUE(readAutoFile(rig, 'A').samples == expectedAutoSamples(4 * kCapture));
    EXPECT_TRUE(readAutoFile(rig, 'B').samples == expectedAutoSamples(1 * kCapture));
    EXPECT_TRUE(readAutoFile(rig, 'C').samples == expectedAutoSamples(2 * kCapture));
}

// Every other capture qualifies; the run ends after its file limit without a key.
TEST(AutoCapture, ARunWithAFileLimitEndsAfterItsLastFileAndTellsEachCycle) {
    class Cycles final : public CaptureProgress {
    public:
        void autoCycleChecked(std::string_view savedAs) override { told.emplace_back(savedAs); }
        std::vector<std::string> told;
    };
    // Block 1 of the even captures is all 125 (score 0); the odd ones are 0 (score 16000).
    CaptureRig rig([](std::uint64_t n) { return std::uint8_t((n / kCapture) % 2 == 0 ? 125 : 0); });
    Cycles cycles;
    autoCapture(rig.state, rig.platform, AutoCaptureRun{3, cycles});

    EXPECT_EQ(dataFiles(rig), autoFiles('C'));
    EXPECT_EQ(rig.samplesTaken(), 5 * kCapture);
    EXPECT_EQ(cycles.told, (std::vector<std::string>{"AUTO.A", "", "AUTO.B", "", "AUTO.C"}));
    // A poll per block checked (1 for a qualifying capture, 20 for another) and one
    // after each save but the last, which leaves the keyboard alone as the 26th does.
    EXPECT_EQ(rig.keys.emptyPolls(), (1 + 1) + 20 + (1 + 1) + 20 + 1);
}

TEST(AutoCapture, AFailedSaveEndsTheCommandWithItsError) {
    CaptureRig rig;
    rig.state.checkNumber = kEveryCaptureQualifies;
    std::filesystem::remove_all(rig.test.dataFolder());
    try {
        autoCapture(rig.state, rig.platform);
        FAIL() << "no error raised";
    } catch (const SystemError& error) {
        EXPECT_EQ(error.code, errc::kPathNotFound);
    }
    EXPECT_EQ(rig.samplesTaken(), kCapture);
    EXPECT_EQ(rig.state.buffer1.comments, " AUTOMATIC INPUT");
}

TEST(AutoCapture, CheckNumberKeepsWhatIsTypedButZeroMeansTheDefault) {
    struct Case {
        const char* typed;
        float checkNumber;
        const char* shown;  // the prompt row as the answer leaves it
    };
    const char* const prompt = " INPUT NEW CHECK-NUMBER FOR AUTO-ANSWER ( DEFAULT = 800 )? ";
    const Case cases[] = {
        {"\r", 800, ""},    {"0\r", 800, "0"},           {"800.5\r", 800.5f, "800.5"},
        {"-3\r", -3, "-3"}, {"16641\r", 16641, "16641"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CaptureRig rig;
        rig.state.checkNumber = 1234;
        rig.keys.atKeyWait(c.typed);
        changeCheckNumber(rig.state, rig.platform);
        EXPECT_EQ(rig.state.checkNumber, c.checkNumber);
        EXPECT_EQ(trimmedRow(rig, 4), testing::trimRight(std::string(prompt) + c.shown));
    }
}

}  // namespace
}  // namespace korvalen
