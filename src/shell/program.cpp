#include "shell/program.h"

#include "platform/console.h"
#include "platform/errors.h"
#include "platform/platform.h"
#include "shell/error_recovery.h"
#include "shell/main_menu.h"
#include "shell/program_end.h"
#include "shell/start_up.h"

namespace korvalen {

int runProgram(ProgramState& state, Platform& platform) {
    try {
        try {
            startUp(state, platform);
        } catch (const SystemError& error) {
            recoverFromError(platform, error.code);
        }
        for (;;) {
            try {
                mainMenu(state, platform);
            } catch (const SystemError& error) {
                recoverFromError(platform, error.code);
            }
        }
    } catch (const BreakSignal&) {
        try {
            reportBreak(platform.console);
        } catch (const ProgramEnd&) {
        }
    } catch (const ProgramEnd&) {
    }
    endProgram(platform);
    return 0;
}

}  // namespace korvalen
