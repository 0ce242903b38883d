#pragma once
// The captures that run round buffer 1 until a key is pressed (I, D, Z), and
// the labelling that follows them.

namespace korvalen {

struct BufferRecord;
struct ProgramState;
struct Platform;
class Console;

void captureWithDisplay(ProgramState& state, Platform& platform);  // I: live trace
void captureNoDisplay(ProgramState& state, Platform& platform);    // D: fixed text screen
void captureWithDelay(ProgramState& state, Platform& platform);    // Z: busy-wait after each sample
// The date and time of the capture, in the order of its command (the date
// first for I), and the five stop markers that end at its stop position.
void markCapture(BufferRecord& record, Console& console, bool dateFirst);
// markCapture on buffer 1, then the call sign and the comments asked for.
void labelCapture(ProgramState& state, Console& console, bool dateFirst);

}  // namespace korvalen
