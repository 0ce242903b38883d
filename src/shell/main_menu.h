#pragma once
// The main menu: fifteen commands on thirty keys.

#include <optional>
#include <span>
#include <string_view>

namespace korvalen {

struct ProgramState;
struct Platform;
class Console;

enum class Command {
    kCaptureWithDisplay,
    kQuit,
    kViewBuffer1,
    kCaptureNoDisplay,
    kSave,
    kLoadBuffer1,
    kShowDataFiles,
    kLoadBuffer2,
    kViewBuffer2,
    kCompare,
    kCopyOneToTwo,
    kCopyTwoToOne,
    kAutoCapture,
    kChangeCheckNumber,
    kCaptureWithDelay,
};

struct MenuEntry {
    std::string_view key;
    Command command = Command::kQuit;
};

// The dispatch table in its order of comparison.
[[nodiscard]] std::span<const MenuEntry> menuTable();
// The command of a key text, or nullopt for a key the menu ignores.
[[nodiscard]] std::optional<Command> commandForKey(std::string_view keyText);

// Clears the screen and draws the menu, leaving the cursor after "CHOOSE ONE: ".
void drawMainMenu(Console& console);

// One pass of the menu: draw, wait for a key of the table, run its command.
void mainMenu(ProgramState& state, Platform& platform);

}  // namespace korvalen
