#pragma once
// The live trace of the I capture: one dot per sample, and a fresh sweep
// with a five-dot magenta mark every 640 samples.

#include "display/trace_arithmetic.h"
#include "platform/console.h"

namespace korvalen {

// The sample's dot in column x, on the row a trace page would give it; no
// baseline dot, so that the sampling loop stays short. Inline, as it runs
// once per sample while the strobe is low.
inline void plotLiveSample(Console& console, int x, std::int16_t value) {
    console.plotPoint(x, sampleRow(value));
}

// Clears the screen and marks the baseline near the left edge, so that a new
// sweep can be told from the last one.
void startLiveSweep(Console& console);

}  // namespace korvalen
