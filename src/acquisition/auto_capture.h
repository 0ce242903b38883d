#pragma once
// The unattended capture with its block scoring and auto-save (A), and the
// command that sets its threshold (P).

namespace korvalen {

struct ProgramState;
struct Platform;

void autoCapture(ProgramState& state, Platform& platform);
void changeCheckNumber(ProgramState& state, Platform& platform);

}  // namespace korvalen
