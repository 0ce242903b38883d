#include "shell/error_recovery.h"

#include <string>

#include "platform/console.h"
#include "platform/errors.h"
#include "platform/files/dos_file_system.h"
#include "platform/platform.h"
#include "shell/program_end.h"
#include "shell/status_title.h"

namespace korvalen {

namespace {

void showErrorScreen(Console& console, std::int16_t errorCode) {
    // The screen gives the number only; the title gives its name.
    console.setTitle(
        programTitle("error " + std::to_string(errorCode) + ": " + std::string(errorName(errorCode))));
    console.clearScreen();
    for (int i = 0; i < 3; ++i) console.printLine();
    console.printText("   THERE IS AN ERROR NUMBER ");
    console.printInteger(errorCode);
    console.printLine();
    console.printLine("   IF THE ERROR INVOLVES A FILE OPERATION,");
    console.printLine("   WAS THE FILENAME CORRECT ?");
    console.printLine();
    console.printLine("   IF A PRINTER ERROR OCCURED,");
    console.printLine("   DID YOU SWITCH THE PARALLEL PORT TO THE PRINTER ?");
    console.printLine();
    console.printLine("   ANY KEY TO CONTINUE");
    (void)console.waitKey();
}

}  // namespace

void recoverFromError(Platform& platform, std::int16_t errorCode) {
    // A channel left open by the failed command would make every later save
    // or load fail with 55 until the program restarts, so it is closed here.
    platform.files.closeAll();
    // An error inside the compare view arrives with a viewport in force; the
    // error screen and the menu are meant for the whole screen.
    platform.console.screen().resetDrawingArea();
    try {
        showErrorScreen(platform.console, errorCode);
    } catch (const SystemError& fatal) {
        reportFatalError(platform.console, fatal.code);
    }
}

}  // namespace korvalen
