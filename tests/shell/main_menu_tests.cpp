/*
 * Checks the main menu at three levels: the drawn screen, the key table, and the loop that reads
 * keys. commandForKey maps a key's text to a command or to an empty optional, and mainMenu is run
 * with scripted keys to see that unmatched ones leave the prompt row alone. The scripted input has
 * to finish with a quitting key, since ProgramEnd is how that run gets out of the menu.
 */
#include "shell/main_menu.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/errors.h"
#include "shell/program_state.h"
#include "support/test_platform.h"

namespace korvalen {
namespace {

TEST(MainMenu, DrawsTheMenuRowsExactlyWithTheCursorAfterThePrompt) {
    testing::TestPlatform t;
    t.screen.setScreenMode(9);
    drawMainMenu(t.console);
    const char* expected[24] = {
        "",
        "                               KORVALEN",
        "",
        nullptr,  // the credit line
        "",
        "",
        "               I --- INPUT DATA WITH MANUAL STOP AND DISPLAY",
        "               D --- INPUT DATA WITH MANUAL STOP & NO DISPLAY",
        "               A --- INPUT DATA WITH AUTOMATIC STOP ",
        "               Z --- INPUT DATA WITH DELAY AND MANUAL STOP",
        "               V --- VIEW DATA FROM BUFFER 1 ",
        "               2 --- VIEW DATA FROM BUFFER 2",
        "               C --- COMPARE DATA FROM BUFFER 1 AND BUFFER 2.",
        "               S --- SAVE DATA TO FILE",
        "               ] --- COPY BUFFER 1 TO BUFFER 2",
        "               [ --- COPY BUFFER 2 TO BUFFER 1",
        "               L --- LOAD DATA FROM FILE INTO BUFFER 1",
        "               E --- LOAD DATA FROM FILE INTO BUFFER 2",
        "               F --- VIEW SUBDIRECTORY OF DATA FILES",
        "               P --- CHANGE AUTO-SAVE CHECK-NUMBER ",
        "               Q --- QUIT",
        "",
        "",
        "               CHOOSE ONE: ",
    };
    for (int row = 1; row <= 24; ++row) {
        SCOPED_TRACE(row);
        std::string text = t.screen.rowText(row);
        if (expected[row - 1] == nullptr) {
            // Just the layout of this row is fixed: 13 blanks, then something other than a blank
            // in column 14. Repeating text[13] in the expected string leaves the wording open.
            EXPECT_EQ(text.substr(0, 14), std::string(13, ' ') + text[13]);
            EXPECT_NE(text[13], ' ');
            continue;
        }
        std::string want = expected[row - 1];
        want.resize(80, ' ');
        EXPECT_EQ(text, want);
    }
    EXPECT_EQ(t.screen.cursor().row, 24);
    // The prompt is 15 blanks plus 12 characters, the last of them a space, so it ends in column
    // 27 and the cursor waits in column 28.
    EXPECT_EQ(t.screen.cursor().column, 28);
    EXPECT_EQ(t.screen.background(), 1);
}

TEST(MainMenu, TableHasThirtyDistinctKeysInItsOrder) {
    std::set<std::string_view> keys;
    // The set drops repeats, so it reaches 30 only if no key occurs twice. It holds views of the
    // keys' text, not copies.
    for (const MenuEntry& entry : menuTable()) keys.insert(entry.key);
    EXPECT_EQ(menuTable().size(), 30u);
    EXPECT_EQ(keys.size(), 30u);
    EXPECT_EQ(menuTable()[0].key, "I");
    EXPECT_EQ(menuTable()[12].key, "f");  // f comes before F in the table
    EXPECT_EQ(menuTable()[29].key, "z");
}

TEST(MainMenu, PairsOfKeysStartTheSameCommand) {
    struct Case {
        const char* first;
        const char* second;
    };
    const Case cases[] = {{"I", "i"}, {"Q", "q"}, {"V", "v"}, {"D", "d"}, {"S", "s"},
                          {"L", "l"}, {"F", "f"}, {"E", "e"}, {"2", "@"}, {"C", "c"},
                          {"]", "}"}, {"[", "{"}, {"A", "a"}, {"P", "p"}, {"Z", "z"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        // Needed before the comparison: two empty optionals compare equal, so a pair missing from
        // the table would otherwise pass.
        ASSERT_TRUE(commandForKey(c.first).has_value());
        EXPECT_EQ(commandForKey(c.first), commandForKey(c.second));
    }
}

TEST(MainMenu, IgnoresKeysOutsideTheTable) {
    // The explicit length 2 keeps the leading zero byte and the character after it; built from the
    // bare literal, the view would stop at the zero and be empty.
    const std::string_view ignored[] = {"x", "1", "3", "\r", "\x1b", " ", std::string_view("\0H", 2),
                                        std::string_view("\0;", 2), ""};
    for (std::string_view key : ignored) {
        SCOPED_TRACE(::testing::PrintToString(std::string(key)));
        EXPECT_FALSE(commandForKey(key).has_value());
    }
}

TEST(MainMenu, IgnoredKeysNeitherEchoNorRedraw) {
    testing::TestPlatform t;
    ProgramState state;
    t.screen.setScreenMode(9);
    t.type("x{Up}{F1}q");
    EXPECT_THROW(mainMenu(state, t.platform), ProgramEnd);
    EXPECT_EQ(t.screen.rowText(24).substr(0, 27), "               CHOOSE ONE: ");
    EXPECT_EQ(t.screen.rowText(24).substr(27), std::string(53, ' '));
    EXPECT_EQ(state.menuKey, "q");
}

}  // namespace
}  // namespace korvalen
