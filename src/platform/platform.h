#pragma once
// Everything the logic reaches outside itself, in one bundle handed to every
// command: the console, the parallel port, drive C and the settings that stand
// in for the PC's firmware. The same commands run in the window, headless and
// in unit tests with fakes behind these references.

#include <cstdint>

#include "platform/timing/capture_clock.h"
#include "platform/timing/capture_scheduling.h"

namespace korvalen {

class Console;
class PortIo;
class DosFileSystem;

// Samples taken since the program started, counted as each strobe is
// released; the headless key script's {samples N} waits on it.
struct SampleCounter {
    std::uint64_t taken = 0;
};

struct Platform {
    Console& console;
    PortIo& port;
    DosFileSystem& files;
    SampleCounter& samples;
    // What the firmware's record of the first parallel port (the word at 40h:8) holds.
    std::uint16_t firmwarePortWord = 0;
    // Real-time length of one step of the Z command's delay loop.
    std::int64_t delayStepNs = 1000;
    // The clock that times captures, and how the logic thread is scheduled while it samples.
    CaptureClock& captureClock = systemCaptureClock();
    CaptureScheduling& scheduling = ordinaryScheduling();

    // The word of the firmware data area; only 40h:8 is recorded, all else reads 0.
    [[nodiscard]] std::uint16_t biosWord(int segment, int offset) const {
        return segment == 0x40 && offset == 8 ? firmwarePortWord : 0;
    }
};

}  // namespace korvalen
