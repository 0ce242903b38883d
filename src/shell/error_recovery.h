#pragma once
// The error screen that every failure leads to.

#include <cstdint>

namespace korvalen {

struct Platform;

// Shows the error number and the two pieces of advice, waits for a key and
// returns so that the main menu starts again. An error raised meanwhile is
// fatal: its name is reported and the program ends (ProgramEnd).
void recoverFromError(Platform& platform, std::int16_t errorCode);

}  // namespace korvalen
