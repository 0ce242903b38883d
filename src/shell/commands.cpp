#include "display/compare_view.h"
#include "display/trace_view.h"
#include "platform/console.h"
#include "platform/errors.h"
#include "platform/platform.h"
#include "shell/copy_buffer.h"
#include "shell/commands.h"
#include "shell/program_state.h"

namespace korvalen {

void runCommand(Command command, ProgramState& state, Platform& platform) {
    switch (command) {
        case Command::kQuit:
            throw ProgramEnd{};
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
            return;
        case Command::kCopyTwoToOne:
            copyBuffer(platform.console, state.buffer2, state.buffer1, kCopyTwoToOneMessage);
            return;
        default:
            // Commands whose modules have not landed yet just redraw the menu.
            return;
    }
}

}  // namespace korvalen
