#pragma once
// The window's title while a trace page shows: which buffer, which slots and
// how many samples a column stands for, so that a page can be told from the
// next ("KORVALEN · buffer 1 · slots 12160–12799 · every sample").

#include <optional>
#include <string>

#include "display/trace_page.h"

namespace korvalen {

// "every sample", "every 2nd sample" ... "every 5th sample".
[[nodiscard]] std::string columnRateText(float rate);

// "buffer 1 · slots 12160–12799"
[[nodiscard]] std::string pageText(int bufferNumber, const PageSlots& slots);

// The title of the trace view.
[[nodiscard]] std::string traceViewTitle(int bufferNumber, const PageSlots& slots, float rate);

// The title of the compare view: both halves, the lower one once it has shown a page.
[[nodiscard]] std::string compareViewTitle(const PageSlots& upper, const std::optional<PageSlots>& lower,
                                           float rate);

}  // namespace korvalen
