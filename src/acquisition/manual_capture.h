#pragma once
// The captures that run round buffer 1 until a key is pressed (I, D, Z), and
// the labelling that follows them.

namespace korvalen {

struct ProgramState;
struct Platform;
class Console;

void captureWithDisplay(ProgramState& state, Platform& platform);  // I: live trace
void captureNoDisplay(ProgramState& state, Platform& platform);    // D: fixed text screen
void captureWithDelay(ProgramState& state, Platform& platform);    // Z: busy-wait after each sample
void labelCapture(ProgramState& state, Console& console, bool dateFirst);

}  // namespace korvalen
