#pragma once
// The whole life of the program: start-up, the main menu after every
// command, the error screen after every failure, and the end.

namespace korvalen {

struct ProgramState;
struct Platform;

// Returns the exit status, 0 whichever way the program ends.
[[nodiscard]] int runProgram(ProgramState& state, Platform& platform);

}  // namespace korvalen
