/*
 * Turns the command chosen at the menu into one call on the shared ProgramState and Platform.
 * Nothing is caught here, so an error raised by a command passes through the menu to the loop in
 * runProgram, which shows it and starts the menu again. The two copies take a second step, because
 * copyBuffer leaves the window's title alone.
 */
#include "shell/commands.h"

#include "acquisition/auto_capture.h"
#include "acquisition/manual_capture.h"
#include "datafiles/capture_commands.h"
#include "display/compare_view.h"
#include "display/trace_view.h"
#include "platform/console.h"
#include "platform/errors.h"
#include "platform/platform.h"
#include "shell/copy_buffer.h"
#include "shell/program_state.h"
#include "shell/status_title.h"

namespace korvalen {

void runCommand(Command command, ProgramState& state, Platform& platform) {
    // There is no default case: a Command added without a case here would do nothing, and the menu
    // would simply be drawn again.
    switch (command) {
        case Command::kQuit:
            // The throw is what gets out of the endless menu loop; a plain return would lead back
            // to the menu.
            throw ProgramEnd{};
        case Command::kCaptureWithDisplay:
            captureWithDisplay(state, platform);
            return;
        case Command::kCaptureNoDisplay:
            captureNoDisplay(state, platform);
            return;
        case Command::kCaptureWithDelay:
            captureWithDelay(state, platform);
            return;
        case Command::kAutoCapture:
            autoCapture(state, platform);
            return;
        case Command::kChangeCheckNumber:
            changeCheckNumber(state, platform);
            return;
        case Command::kSave:
            saveCapture(state, platform);
            return;
        case Command::kLoadBuffer1:
            loadCapture(state, platform, 1);
            return;
        case Command::kLoadBuffer2:
            loadCapture(state, platform, 2);
            return;
        case Command::kShowDataFiles:
            showDataFiles(state, platform);
            return;
        case Command::kViewBuffer1:
            viewBuffer1(state, platform);
            return;
        case Command::kViewBuffer2:
            viewBuffer2(state, platform);
            return;
        case Command::kCompare:
            compareBuffers(state, platform);
            return;
        case Command::kCopyOneToTwo:
            copyBuffer(platform.console, state.buffer1, state.buffer2, kCopyOneToTwoMessage);
            // Comes after the copy because the title's figures are read from buffer 2's timing,
            // which the copy has just replaced. The note's leading space separates it from the
            // buffer number.
            announceBuffer(state, platform.console, 2, " copied from buffer 1");
            return;
        case Command::kCopyTwoToOne:
            copyBuffer(platform.console, state.buffer2, state.buffer1, kCopyTwoToOneMessage);
            announceBuffer(state, platform.console, 1, " copied from buffer 2");
            return;
    }
}

}  // namespace korvalen
