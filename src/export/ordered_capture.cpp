/*
 * Settles once, at construction, the slot an export begins at; slotAt and sampleAt then count on
 * from it round the ring.
 */
#include "export/ordered_capture.h"

#include <cmath>

#include "datafiles/number_text.h"
#include "export/export_error.h"
#include "platform/errors.h"

namespace korvalen {

namespace {

[[nodiscard]] int stopSlot(float stopIndex) {
    try {
        // A stop at 12800 is where the ring comes round to slot 0.
        return slotOf(stopIndex) % kCaptureLength;
    } catch (const SystemError&) {
        // Infinities and NaN both read "not a number"; numberText sees finite values only.
        const std::string shown = std::isfinite(stopIndex) ? numberText(stopIndex) : "not a number";
        throw ExportError("stop position " + shown +
                          " is not a slot of the capture, so there is no time order (use --order slots)");
    }
}

}  // namespace

// Slot order never looks at stopIndex, so a record with an unusable one can still be exported that
// way. The record is held by reference and must outlive this object.
OrderedCapture::OrderedCapture(const BufferRecord& record, SampleOrder order)
    : record_(record),
      order_(order),
      firstSlot_(order == SampleOrder::kTime ? stopSlot(record.stopIndex) : 0) {}

}  // namespace korvalen
