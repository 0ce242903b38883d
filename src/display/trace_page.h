#pragma once
// One page of a trace: 640 columns, each a magenta baseline dot on row 175
// and then the sample's dot in the foreground colour, so that a sample of 125
// covers the baseline. The page is drawn in plain screen coordinates; the
// compare view's window and viewport place and scale it.

#include <cstdint>

namespace korvalen {

class Console;
class SampleBuffer;

// The slots a page showed in its first and its last column.
struct PageSlots {
    int first = 0;
    int last = 0;
};

// Draws the page starting at slot `index` and leaves `index` at the slot after
// the last column (0 after passing wrapAfter). A slot outside 0..12800 raises
// 9, a sample above 32717 raises 6; dots off the drawing area are dropped.
PageSlots drawTracePage(Console& console, const SampleBuffer& samples, std::int16_t& index, float rate,
                        int wrapAfter);

}  // namespace korvalen
