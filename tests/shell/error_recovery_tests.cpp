/*
 * Drives the two error screens with key presses queued beforehand and then reads back the text
 * rows. recoverFromError returns to its caller after an ordinary key, whereas reportFatalError
 * leaves by throwing ProgramEnd. The key has to be queued before the call, because the screen
 * waits for one and nothing else supplies it.
 */
#include <gtest/gtest.h>

#include "platform/errors.h"
#include "shell/error_recovery.h"
#include "shell/program_end.h"
#include "support/screen_text.h"
#include "support/test_platform.h"

namespace korvalen {
namespace {

using testing::padded;

TEST(ErrorRecovery, ShowsTheCodeAndTheAdviceOnTheirRows) {
    testing::TestPlatform t;
    t.screen.setScreenMode(9);
    t.type("x");
    recoverFromError(t.platform, 6);
    EXPECT_EQ(t.screen.rowText(1), padded(""));
    EXPECT_EQ(t.screen.rowText(4), padded("   THERE IS AN ERROR NUMBER  6 "));
    EXPECT_EQ(t.screen.rowText(5), padded(""));
    EXPECT_EQ(t.screen.rowText(6), padded("   IF THE ERROR INVOLVES A FILE OPERATION,"));
    EXPECT_EQ(t.screen.rowText(7), padded("   WAS THE FILENAME CORRECT ?"));
    EXPECT_EQ(t.screen.rowText(9), padded("   IF A PRINTER ERROR OCCURED,"));
    EXPECT_EQ(t.screen.rowText(10), padded("   DID YOU SWITCH THE PARALLEL PORT TO THE PRINTER ?"));
    EXPECT_EQ(t.screen.rowText(11), padded(""));
    EXPECT_EQ(t.screen.rowText(12), padded("   ANY KEY TO CONTINUE"));
    EXPECT_EQ(t.screen.rowText(13), padded(""));
    EXPECT_TRUE(t.keyboard.poll().empty()) << "the key that ends the screen is consumed";
}

TEST(ErrorRecovery, TwoDigitCodeFillsThirtyTwoColumns) {
    testing::TestPlatform t;
    t.screen.setScreenMode(9);
    t.type("{Up}");  // an extended key ends the wait as well
    recoverFromError(t.platform, 53);
    const std::string row = t.screen.rowText(4);
    EXPECT_EQ(row.substr(0, 32), "   THERE IS AN ERROR NUMBER  53 ");
    // Offset 30 is the second digit, in column 31; the number's trailing blank takes column 32,
    // and nothing may follow it.
    EXPECT_EQ(row.find_last_not_of(' '), 30u);
}

TEST(ErrorRecovery, RestoresTheWholeScreenAsDrawingArea) {
    testing::TestPlatform t;
    t.screen.setScreenMode(9);
    // With a window and a lower-half viewport active beforehand, the empty optionals below show
    // that the recovery removed them, and the row 4 check shows that the text is not confined to
    // the old viewport.
    t.screen.setWindow(0, 0, 639, 349);
    t.screen.setViewport(0, 176, 639, 349);
    t.type("x");
    recoverFromError(t.platform, 9);
    EXPECT_FALSE(t.screen.viewport().has_value());
    EXPECT_FALSE(t.screen.window().has_value());
    EXPECT_EQ(t.screen.rowText(4).substr(0, 31), "   THERE IS AN ERROR NUMBER  9 ");
}

TEST(ErrorRecovery, BreakOnTheErrorScreenIsNotSwallowed) {
    testing::TestPlatform t;
    t.screen.setScreenMode(9);
    t.type("{Break}");
    EXPECT_THROW(recoverFromError(t.platform, 53), BreakSignal);
}

TEST(ErrorRecovery, FatalErrorReportNamesTheErrorAndEnds) {
    testing::TestPlatform t;
    t.screen.setScreenMode(9);
    // Leaves the cursor partway along a row, so the report has to move to a new one first: row 2
    // then holds the message alone.
    t.screen.printText("AB");
    t.type("x");
    EXPECT_THROW(reportFatalError(t.console, 61), ProgramEnd);
    EXPECT_EQ(t.screen.rowText(2), padded("Disk full"));
    EXPECT_EQ(t.screen.rowText(3), padded("Hit any key to return to system"));
}

}  // namespace
}  // namespace korvalen
