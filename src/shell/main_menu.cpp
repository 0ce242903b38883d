/*
 * Draws the menu, waits for a key that it knows and hands the matching command to runCommand. The
 * keys and the text on the screen are two separate tables, and only the key table decides what
 * runs. One call of mainMenu covers one command; the caller's loop brings the menu back.
 */
#include "shell/main_menu.h"

#include <array>

#include "platform/console.h"
#include "platform/platform.h"
#include "shell/commands.h"
#include "shell/program_state.h"
#include "shell/status_title.h"

namespace korvalen {

namespace {

// Keys are compared exactly, so each letter is listed in both cases. The array's size must match
// the list: a spare element would have an empty key and the default command kQuit.
constexpr std::array<MenuEntry, 30> kMenuTable{{
    {"I", Command::kCaptureWithDisplay},
    {"i", Command::kCaptureWithDisplay},
    {"Q", Command::kQuit},
    {"q", Command::kQuit},
    {"V", Command::kViewBuffer1},
    {"v", Command::kViewBuffer1},
    {"D", Command::kCaptureNoDisplay},
    {"d", Command::kCaptureNoDisplay},
    {"S", Command::kSave},
    {"s", Command::kSave},
    {"L", Command::kLoadBuffer1},
    {"l", Command::kLoadBuffer1},
    {"f", Command::kShowDataFiles},
    {"F", Command::kShowDataFiles},
    {"E", Command::kLoadBuffer2},
    {"e", Command::kLoadBuffer2},
    {"2", Command::kViewBuffer2},
    {"@", Command::kViewBuffer2},
    {"C", Command::kCompare},
    {"c", Command::kCompare},
    {"]", Command::kCopyOneToTwo},
    {"}", Command::kCopyOneToTwo},
    {"[", Command::kCopyTwoToOne},
    {"{", Command::kCopyTwoToOne},
    {"A", Command::kAutoCapture},
    {"a", Command::kAutoCapture},
    {"P", Command::kChangeCheckNumber},
    {"p", Command::kChangeCheckNumber},
    {"Z", Command::kCaptureWithDelay},
    {"z", Command::kCaptureWithDelay},
}};

// Display text only, so a changed key has to be changed in kMenuTable too. These 23 lines put the
// prompt on row 24.
constexpr std::array<std::string_view, 23> kMenuLines{
    "",
    "                               KORVALEN",
    "",
    "             SIGNAL CAPTURE AND INSPECTION ON THE PARALLEL PORT",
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
};

}  // namespace

// The span points into a constant with static lifetime, so callers may keep it.
std::span<const MenuEntry> menuTable() {
    return kMenuTable;
}

// The first match wins, so a second entry with the same key would never be reached. The whole text
// is compared: a key text longer than one character matches nothing in the table.
std::optional<Command> commandForKey(std::string_view keyText) {
    for (const MenuEntry& entry : kMenuTable) {
        if (entry.key == keyText) return entry.command;
    }
    return std::nullopt;
}

void drawMainMenu(Console& console) {
    console.clearScreen();
    console.setBackground(1);
    for (std::string_view line : kMenuLines) console.printLine(line);
    console.printText("               CHOOSE ONE: ");
}

void mainMenu(ProgramState& state, Platform& platform) {
    // Set on each pass, as the view or error screen shown before may have left its own title.
    platform.console.setTitle(statusTitle(state));
    drawMainMenu(platform.console);
    state.menuKey.clear();
    for (;;) {
        // The menu waits for its key without using the processor; keys that
        // are not in the table are taken and ignored.
        state.menuKey = platform.console.waitKey().text();
        // For example, "v" finds kViewBuffer1, runs it and returns, while "x" finds nothing and
        // the loop waits again without redrawing.
        if (const auto command = commandForKey(state.menuKey)) {
            runCommand(*command, state, platform);
            return;
        }
    }
}

}  // namespace korvalen
