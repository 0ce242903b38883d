/*
 * Checks the title text on one ProgramState in steps that build on each other: nothing announced,
 * each buffer announced in turn, then the announced buffer's timing changed.
 */
#include <gtest/gtest.h>

#include "shell/program_state.h"
#include "shell/status_title.h"
#include "support/test_platform.h"

namespace korvalen {
namespace {

TEST(StatusTitle, TellsOfTheBufferLastCapturedLoadedOrSaved) {
    ProgramState state;
    EXPECT_EQ(statusTitle(state), "KORVALEN");

    testing::TestPlatform t;
    // The title rounds the rate 187'432.7 to 187.4 kS/s and turns the gap of 41'000 ns into 41 µs.
    state.buffer2.timing = CaptureTiming{{}, 12800, 68'293'010, 187'432.7, 41'000};
    announceBuffer(state, t.console, 2, " loaded from RUN1");
    EXPECT_EQ(t.screen.status().title(),
              "KORVALEN \xC2\xB7 buffer 2 loaded from RUN1: 12,800 samples at 187.4 kS/s, largest gap 41 "
              "\xC2\xB5s");
    announceBuffer(state, t.console, 1);
    EXPECT_EQ(t.screen.status().title(), "KORVALEN \xC2\xB7 buffer 1: no timing recorded");
    // The title follows the buffer it tells of.
    state.buffer1.timing = state.buffer2.timing;
    EXPECT_EQ(statusTitle(state),
              "KORVALEN \xC2\xB7 buffer 1: 12,800 samples at 187.4 kS/s, largest gap 41 \xC2\xB5s");
}

}  // namespace
}  // namespace korvalen
