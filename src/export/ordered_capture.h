#pragma once
// The 12,800 captured slots of a record in the order an export walks them.
// Slot 12800 is never part of a capture and is left out.

#include <cstdint>

#include "export/export_options.h"
#include "shell/buffer_record.h"

namespace korvalen {

class OrderedCapture {
public:
    // Time order starts at the stop position: a capture that wrapped holds its
    // oldest sample there. Raises ExportError when the record's stopIndex is
    // no slot of the capture (only a hand-edited file has one).
    OrderedCapture(const BufferRecord& record, SampleOrder order);

    [[nodiscard]] const BufferRecord& record() const { return record_; }
    [[nodiscard]] SampleOrder order() const { return order_; }
    [[nodiscard]] int firstSlot() const { return firstSlot_; }
    // position 0..12799 in export order.
    [[nodiscard]] int slotAt(int position) const { return (firstSlot_ + position) % kCaptureLength; }
    [[nodiscard]] std::int16_t sampleAt(int position) const { return record_.samples[slotAt(position)]; }

private:
    const BufferRecord& record_;
    SampleOrder order_ = SampleOrder::kSlots;
    int firstSlot_ = 0;
};

}  // namespace korvalen
