#pragma once
// The rate menu shared by the trace view and the compare view: column k of a
// page shows the slot k times the rate after the page's first slot.

namespace korvalen {

class Console;

// The rate an entry gives: rounded down, and 1 for anything outside 1..5
// (0 too, although the prompt offers it, and 6 or more).
[[nodiscard]] float sampleRateFromEntry(float entry);

// Clears the screen, shows the rate menu after `blankLines` empty lines and
// reads the rate; refused entries are asked again by the prompt itself.
[[nodiscard]] float promptSampleRate(Console& console, int blankLines);

}  // namespace korvalen
