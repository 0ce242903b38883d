#pragma once
// The one program-wide state that every command works on.

#include <cstdint>
#include <string>

#include "shell/buffer_record.h"

namespace korvalen {

// The buffer that the window's title tells of, the one last captured, loaded
// or saved (0: none yet), and what was last done with a file for it
// (" saved as RUN1").
struct TitleStatus {
    int buffer = 0;
    std::string fileNote;
};

struct ProgramState {
    BufferRecord buffer1;  // the working buffer: captures and L fill it
    BufferRecord buffer2;  // the reference buffer: E and the copy from buffer 1 fill it
    float checkNumber = 0;
    // The first parallel port's I/O address. Kept unsigned: PCI and PCIe cards
    // sit at 8000h and above, and a signed 16-bit value would refuse them all.
    std::uint16_t portBase = 0;
    std::int16_t dataIdleValue = 0;
    float captureIndex = 0;
    std::string menuKey;
    TitleStatus title;
};

}  // namespace korvalen
