#pragma once
// Paging through one buffer as a trace (V for buffer 1, 2 for buffer 2). The
// first page ends at the buffer's stop position at rate 1, so the user first
// sees what was sampled just before the capture was stopped.

namespace korvalen {

struct ProgramState;
struct Platform;
struct BufferRecord;
class Console;

// Where a page wraps to slot 0. The buffer 1 view shows slot 12800 and ends
// by itself when a page lands exactly on it; the buffer 2 view never does.
inline constexpr int kBuffer1WrapAfter = 12800;
inline constexpr int kBuffer2WrapAfter = 12799;

// The two label rows written over a page once it is drawn: the page leaves the
// cursor at the top left, and the trace never reaches above row 50.
void printTraceHeader(Console& console, const BufferRecord& buffer);

// The trace view of one buffer; returns when the view ends (M or m, or the
// buffer 1 view's end of buffer). `bufferNumber` names it in the title.
void viewBuffer(Console& console, const BufferRecord& buffer, int wrapAfter, int bufferNumber);

// The commands behind V/v and 2/@.
void viewBuffer1(ProgramState& state, Platform& platform);
void viewBuffer2(ProgramState& state, Platform& platform);

}  // namespace korvalen
