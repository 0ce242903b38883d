#pragma once
// The index and row arithmetic of the trace pages, kept apart from the drawing
// so that every wrap and every moving key can be checked without a screen.
// Indexes are signed 16-bit like the views keep them; every result that leaves
// -32768..32767 raises Overflow (6).

#include <cstdint>

#include "platform/input/key.h"
#include "platform/numeric.h"

namespace korvalen {

inline constexpr int kPageColumns = 640;
// The stop position ends the first page at rate 1: it starts this many slots before it.
inline constexpr int kFirstPageLead = kPageColumns - 1;
inline constexpr int kBaselineRow = 175;
inline constexpr int kBaselineColour = 5;  // magenta
// Sample values 0..255 fall on rows 50..305, a larger value lower on the screen.
inline constexpr int kSampleRowOffset = 50;
// A moving key that runs off the front of the buffer comes round by this many
// slots: one fewer than the buffer 1 view walks, as the views have always done.
inline constexpr int kMoveWrapSlots = 12799;

// The screen row of a sample's dot (raises 6 above 32717). Inline: the live
// trace computes one per sample.
[[nodiscard]] inline std::int16_t sampleRow(std::int16_t value) {
    const int row = value + kSampleRowOffset;  // a sample is 16-bit, so only the top can overflow
    if (row > 32767) [[unlikely]]
        throw SystemError{errc::kOverflow};
    return static_cast<std::int16_t>(row);
}

// The first slot of a view's first page: stopIndex - 639, rounded half to even,
// not yet clamped at 0 (raises 6 when it does not fit 16 bits).
[[nodiscard]] std::int16_t firstPageIndex(float stopIndex);

// The slot the next column shows: past wrapAfter the page goes on at slot 0,
// whatever part of the step was left.
[[nodiscard]] std::int16_t nextTraceSlot(std::int16_t index, float rate, int wrapAfter);

// The index after the key that ended a page wait. ">" "." step back 650
// columns, "," "<" 630 and "B" "b" 1280 (times the rate), coming round by
// 12799 when negative; any other key, extended keys included, leaves it.
[[nodiscard]] std::int16_t indexAfterKey(std::int16_t index, Key key, float rate);

// The compare view's hand-over: the half that gets the keys back moves back
// 639 columns, so its next page starts one column after its last one. No wrap:
// a negative result is clamped when the half is entered.
[[nodiscard]] std::int16_t indexAfterSwitch(std::int16_t index, float rate);

// "M" or "m": back to the main menu.
[[nodiscard]] bool isLeaveKey(Key key);

}  // namespace korvalen
