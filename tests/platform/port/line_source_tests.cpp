/*
 * Checks the sources of simulated line levels: how a name becomes a request, what levels each kind
 * delivers, and which capture files are refused. A request is parsed by parseLineSourceRequest,
 * turned into a source by makeLineSource and drained through take. A source moves on with each
 * next(), so a test that compares from sample 0 makes a new one.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "platform/port/line_source.h"
#include "platform/port/line_source_demo.h"
#include "platform/port/line_source_file.h"
#include "platform/port/port_fixtures.h"

namespace korvalen {
namespace {

std::vector<int> take(LineSource& source, int count) {
    std::vector<int> levels;
    levels.reserve(static_cast<std::size_t>(count));
    for (int n = 0; n < count; ++n) levels.push_back(source.next());
    return levels;
}

using testing::TempFolder;

// A capture file as the program writes it: 12,800 sample lines, the label
// line and the counts line, CR LF after each.
std::string captureFileText(const std::vector<int>& samples) {
    std::string text;
    for (int sample : samples) text += std::to_string(sample) + "\r\n";
    text += "\"12-20-2026\",\"09:30:15\",\"\",\"\",12795,\"\",\"\",\"\"\r\n0,0,0\r\n";
    return text;
}

TEST(LineSource, ParsesTheFourSourceNames) {
    EXPECT_EQ(parseLineSourceRequest("idle").kind, LineSourceKind::kIdle);
    EXPECT_EQ(parseLineSourceRequest("ramp").kind, LineSourceKind::kRamp);
    EXPECT_EQ(parseLineSourceRequest("demo").kind, LineSourceKind::kDemo);
    const LineSourceRequest file = parseLineSourceRequest("file:/tmp/a:b.txt");
    EXPECT_EQ(file.kind, LineSourceKind::kFile);
    EXPECT_EQ(file.path, "/tmp/a:b.txt");
    // Names are matched exactly, case and trailing space included, and "file:" needs a path after
    // it.
    for (const char* bad : {"", "Ramp", "file:", "noise", "idle "}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW((void)parseLineSourceRequest(bad), std::invalid_argument);
    }
}

TEST(LineSource, IdleHoldsEveryLineHighAndRampCountsTheSamplesModulo256) {
    auto idle = makeLineSource({LineSourceKind::kIdle, {}});
    for (int level : take(*idle, 300)) ASSERT_EQ(level, 255);

    auto ramp = makeLineSource({LineSourceKind::kRamp, {}});
    const std::vector<int> levels = take(*ramp, 600);
    for (int n = 0; n < 600; ++n) ASSERT_EQ(levels[n], n % 256) << n;
}

TEST(LineSource, DemoIsTheSameForEverySourceAndNeverTheStopMarker) {
    auto first = makeLineSource({LineSourceKind::kDemo, {}});
    auto second = makeLineSource({LineSourceKind::kDemo, {}});
    // Going 1000 samples past kDemoPeriod also covers the start of a second period.
    const int count = static_cast<int>(kDemoPeriod) + 1000;
    const std::vector<int> levels = take(*first, count);
    EXPECT_EQ(take(*second, count), levels);
    for (int n = 0; n < count; ++n) {
        ASSERT_EQ(levels[n], demoLevel(n)) << n;
        ASSERT_NE(levels[n], 255) << n;
    }
}

// The automatic capture's test, on back-to-back captures of the demo: every
// fifth slot of each block of 640 scored by its distance from 125, with the
// six stop markers in place; a block under the check number saves.
TEST(LineSource, DemoMakesTheAutomaticCaptureSaveSometimesButNotAlways) {
    constexpr int kCaptures = 30;
    constexpr int kCheckNumber = 800;
    for (std::uint64_t offset : {std::uint64_t{0}, std::uint64_t{4321}}) {
        SCOPED_TRACE(::testing::Message() << "samples taken before: " << offset);
        int saves = 0;
        for (int capture = 0; capture < kCaptures; ++capture) {
            // Captures lie end to end, 12,800 samples each: capture 2 with offset 4321 starts at
            // sample 29,921.
            const std::uint64_t start = offset + static_cast<std::uint64_t>(capture) * 12800;
            bool saved = false;
            for (int block = 0; block < 20 && !saved; ++block) {
                int score = 0;
                // 640 slots in steps of 5 give 128 scored samples, so a score under 800 means a
                // mean distance from 125 below 6.25.
                for (int slot = block * 640; slot < (block + 1) * 640; slot += 5) {
                    // Slots 12794 to 12799 hold the marker 255. Of these only 12795 is a multiple
                    // of 5, so the markers add 130 once, to the last block's score.
                    const int sample =
                        slot >= 12794 ? 255 : demoLevel(start + static_cast<std::uint64_t>(slot));
                    score += std::abs(125 - sample);
                }
                saved = score < kCheckNumber;
            }
            saves += saved ? 1 : 0;
        }
        // Of 30 captures, 6 to 15 must save, whichever offset they start from.
        EXPECT_GE(saves, kCaptures / 5);
        EXPECT_LE(saves, kCaptures / 2);
    }
}

TEST(LineSource, FileReplaysTheCaptureSamplesOverAndOver) {
    TempFolder folder;
    std::vector<int> samples(12800);
    for (int slot = 0; slot < 12800; ++slot) samples[slot] = (slot * 7) % 256;
    const auto path = folder.write("CAPTURE.DAT", captureFileText(samples));

    auto source = makeLineSource(parseLineSourceRequest("file:" + path.string()));
    EXPECT_EQ(source->describe(), "file:" + path.string());
    // Two whole passes and three samples of a third, so the step from slot 12799 back to slot 0 is
    // crossed twice.
    const std::vector<int> levels = take(*source, 2 * 12800 + 3);
    for (std::size_t n = 0; n < levels.size(); ++n) ASSERT_EQ(levels[n], samples[n % 12800]) << n;
}

TEST(LineSource, FileThatIsNoCaptureIsRefusedWithTheReason) {
    TempFolder folder;
    std::vector<int> samples(12800, 125);
    // Index 99 is the sample the message calls 100, since it counts from one; 300 is over 255, the
    // most eight lines can show.
    samples[99] = 300;
    struct Case {
        const char* what;
        std::string content;
        const char* reason;
    };
    // The second file is also too short, yet the overflow on its second line is what gets
    // reported.
    const Case cases[] = {
        {"too short", "1\r\n2\r\n", "Input past end of file (62)"},
        {"out of the sample range", "1\r\n99999\r\n", "Overflow (6)"},
        {"beyond eight lines", captureFileText(samples), "sample 100 is 300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto path = folder.write("BAD.DAT", c.content);
        try {
            (void)makeReplaySource(path);
            // ADD_FAILURE, unlike FAIL, does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
        }
    }
    EXPECT_THROW((void)makeReplaySource(std::filesystem::path("/nonexistent/CAPTURE.DAT")),
                 std::invalid_argument);
}

}  // namespace
}  // namespace korvalen
