#pragma once
// Buffer 1 above buffer 2, each a half-height trace (C). One half at a time
// takes the paging keys; C or c hands them to the other half, which keeps its
// last page on the screen meanwhile.

#include "platform/screen/virtual_screen.h"

namespace korvalen {

struct ProgramState;
struct Platform;

// Both halves wrap as the buffer 2 view does, so slot 12800 is never shown here.
inline constexpr int kCompareWrapAfter = 12799;

// A page's plain screen coordinates, scaled into whichever half is in force.
inline constexpr LogicalRect kCompareWindow{0, 0, 639, 349};
// Row 175 lies between the halves and is never drawn on.
inline constexpr PixelRect kUpperHalf{0, 0, 639, 174};
inline constexpr PixelRect kLowerHalf{0, 176, 639, 349};

void compareBuffers(ProgramState& state, Platform& platform);

}  // namespace korvalen
