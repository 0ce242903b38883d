#include "display/trace_page.h"

#include "display/trace_arithmetic.h"
#include "platform/console.h"
#include "shell/buffer_record.h"

namespace korvalen {

void drawTracePage(Console& console, const SampleBuffer& samples, std::int16_t& index, float rate,
                   int wrapAfter) {
    for (int x = 0; x < kPageColumns; ++x) {
        console.plotPoint(x, kBaselineRow, kBaselineColour);
        console.plotPoint(x, sampleRow(samples[checkedSlot(index)]));
        index = nextTraceSlot(index, rate, wrapAfter);
    }
}

}  // namespace korvalen
