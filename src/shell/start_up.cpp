#include "shell/start_up.h"

#include "platform/console.h"
#include "platform/platform.h"
#include "shell/program_state.h"

namespace korvalen {

void startUp(ProgramState& state, Platform& platform) {
    Console& console = platform.console;
    console.setScreenMode(9);
    console.setBackground(1);
    state.buffer1.captureDate = console.currentDate();
    state.buffer1.captureTime = console.currentTime();
    state.buffer1.callsign.clear();
    state.buffer1.comments.clear();
    state.checkNumber = 800;
    state.buffer1.stopIndex = 0;
    state.buffer1.spareText = {};
    state.buffer1.spareCount = {};
    state.captureIndex = 0;
    state.dataIdleValue = 1;
    // The firmware's word is an unsigned I/O address; PCI cards at 8000h and
    // above are as valid as the classic 378h.
    state.portBase = platform.biosWord(0x40, 8);
}

}  // namespace korvalen
