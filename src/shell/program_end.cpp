/*
 * Writes the closing report after a Break or a fatal error and releases files and display at the
 * end. Both reports finish in waitThenEnd, whose ProgramEnd travels up to runProgram, which then
 * calls endProgram.
 */
#include "shell/program_end.h"

#include "platform/console.h"
#include "platform/errors.h"
#include "platform/files/dos_file_system.h"
#include "platform/platform.h"

namespace korvalen {

namespace {

constexpr std::string_view kReturnToSystem = "Hit any key to return to system";

// Waiting comes before the throw because endProgram changes the screen mode, and the report has to
// be read first.
[[noreturn]] void waitThenEnd(Console& console) {
    try {
        (void)console.waitKey();
    } catch (const BreakSignal&) {
        // A second Break while waiting ends the program all the same.
    }
    throw ProgramEnd{};
}

}  // namespace

void reportBreak(Console& console) {
    VirtualScreen& screen = console.screen();
    screen.printText("*Break*");
    screen.newLine();
    screen.printText(kReturnToSystem);
    waitThenEnd(console);
}

void reportFatalError(Console& console, std::int16_t errorCode) {
    VirtualScreen& screen = console.screen();
    screen.newLine();
    screen.printText(errorName(errorCode));
    screen.newLine();
    screen.printText(kReturnToSystem);
    waitThenEnd(console);
}

void endProgram(Platform& platform) {
    platform.files.closeAll();
    platform.console.screen().restoreTextMode();
}

}  // namespace korvalen
