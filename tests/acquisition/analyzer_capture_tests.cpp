// Captures from a logic analyzer whose stream fails part-way, run as the
// whole program runs them: the fault sits between the device and the ring
// (testing::FakeAnalyzer), and the program must show error 57, keep what was
// captured, and go on.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "acquisition/capture_rig.h"
#include "platform/port/analyzer_port.h"
#include "shell/program.h"
#include "support/fake_analyzer.h"

namespace korvalen {
namespace {

using testing::FakeAnalyzer;
using testing::ScheduledKeys;
using Then = FakeAnalyzer::Then;

struct AnalyzerProgram {
    explicit AnalyzerProgram(std::vector<FakeAnalyzer::Stream> streams)
        : AnalyzerProgram(std::make_unique<FakeAnalyzer>(std::move(streams))) {}
    explicit AnalyzerProgram(std::unique_ptr<FakeAnalyzer> owned)
        : device(owned.get()),
          port(testing::kTestPortBase, std::move(owned)),
          platform{test.console, port, *test.files, test.samples, testing::kTestPortBase, 0},
          keys(test.keyboard, test.samples) {
        test.keyboard.setFeeder(&keys);
    }

    [[nodiscard]] std::string row(int row) const { return testing::trimRight(test.screen.rowText(row)); }

    testing::TestPlatform test;
    FakeAnalyzer* device;  // owned by the port
    AnalyzerPort port;
    Platform platform;
    ProgramState state;
    ScheduledKeys keys;
};

// D on a stream that fails after 3000 samples: error 57 with the buffer as
// the capture left it, then a second D on a fresh stream that runs until its
// key and is labelled and kept.
TEST(AnalyzerCapture, AStreamFailingMidCaptureShowsError57AndTheProgramGoesOn) {
    for (const Then then : {Then::kEnds, Then::kStalls}) {
        SCOPED_TRACE(then == Then::kEnds ? "ends" : "stalls");
        AnalyzerProgram program({{3000, then}, {20'000, Then::kStalls}});
        std::string errorRow;
        SampleBuffer afterFailure;
        program.keys.atKeyWait("D")
            .atKeyWait(" ",
                       [&] {
                           errorRow = program.row(4);
                           afterFailure = program.state.buffer1.samples;
                       })
            .atKeyWait("D")
            .afterSamples(3000 + 5000, "x")
            .atKeyWait("W1AW\r")
            .atKeyWait("\r")
            .atKeyWait("Q");
        EXPECT_EQ(runProgram(program.state, program.platform), 0);

        EXPECT_EQ(errorRow, "   THERE IS AN ERROR NUMBER  57");
        for (int slot = 0; slot < 3000; ++slot)
            ASSERT_EQ(afterFailure[slot], FakeAnalyzer::sampleOf(0, slot)) << slot;
        for (int slot = 3000; slot < kCaptureLength; ++slot) ASSERT_EQ(afterFailure[slot], 0) << slot;

        const BufferRecord& kept = program.state.buffer1;
        EXPECT_EQ(kept.callsign, "W1AW");
        EXPECT_EQ(kept.stopIndex, 5000);
        for (int slot = 0; slot < 4996; ++slot)
            ASSERT_EQ(kept.samples[slot], FakeAnalyzer::sampleOf(1, slot)) << slot;
        EXPECT_EQ(program.device->starts, 2);
        EXPECT_EQ(program.device->failures, 1);
    }
}

TEST(AnalyzerCapture, ADeviceThatCannotBeReopenedReports57AtEachCapture) {
    AnalyzerProgram program({{100, Then::kEnds}});
    std::vector<std::string> errorRows;
    const auto keepErrorRow = [&] { errorRows.push_back(program.row(4)); };
    program.keys.atKeyWait("D")
        .atKeyWait(" ", keepErrorRow)
        .atKeyWait("A")
        .atKeyWait(" ", keepErrorRow)
        .atKeyWait("Q");
    EXPECT_EQ(runProgram(program.state, program.platform), 0);
    EXPECT_EQ(errorRows, (std::vector<std::string>(2, "   THERE IS AN ERROR NUMBER  57")));
    EXPECT_EQ(program.test.samples.taken, 100u);
}

}  // namespace
}  // namespace korvalen
