#pragma once
// The steps that run once when the program starts, before the first menu.

namespace korvalen {

struct ProgramState;
struct Platform;

// Selects mode 9 with the blue background, stamps buffer 1, sets the check
// number and reads the first parallel port's address. A failing step raises
// its error and leaves the later fields at their zero values.
void startUp(ProgramState& state, Platform& platform);

}  // namespace korvalen
