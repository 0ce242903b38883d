/*
 * Carries the caller's index across the page, one sample per column.
 */
#include "display/trace_page.h"

#include "display/trace_arithmetic.h"
#include "platform/console.h"
#include "shell/buffer_record.h"

namespace korvalen {

PageSlots drawTracePage(Console& console, const SampleBuffer& samples, std::int16_t& index, float rate,
                        int wrapAfter) {
    PageSlots shown{index, index};
    for (int x = 0; x < kPageColumns; ++x) {
        console.plotPoint(x, kBaselineRow, kBaselineColour);
        shown.last = checkedSlot(index);
        console.plotPoint(x, sampleRow(samples[shown.last]));
        // From slot 12160 at rate 1, the last column shows 12799; the index then becomes 12800, or
        // 0 when wrapAfter is 12799.
        index = nextTraceSlot(index, rate, wrapAfter);
    }
    return shown;
}

}  // namespace korvalen
