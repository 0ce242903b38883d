#pragma once
// What each command of the menu table runs.

#include "shell/main_menu.h"

namespace korvalen {

// Runs one command to its end; Q unwinds with ProgramEnd.
void runCommand(Command command, ProgramState& state, Platform& platform);

}  // namespace korvalen
