#pragma once
// The ways the program ends besides Q: Ctrl+Break and a fatal error. Both
// write their report, wait for a key and then end as Q does.

#include <cstdint>

namespace korvalen {

class Console;
struct Platform;

// "*Break*" at the cursor, "Hit any key to return to system", a key; then ProgramEnd.
[[noreturn]] void reportBreak(Console& console);
// The error's name on a new row, "Hit any key to return to system", a key; then ProgramEnd.
[[noreturn]] void reportFatalError(Console& console, std::int16_t errorCode);
// Closes every file channel and returns the display to the mode it was in
// before the program started.
void endProgram(Platform& platform);

}  // namespace korvalen
