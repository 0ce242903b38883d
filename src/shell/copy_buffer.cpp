/*
 * Announces a copy between the two buffers on a cleared screen and then carries it out field by
 * field.
 */
#include "shell/copy_buffer.h"

#include "platform/console.h"
#include "shell/buffer_record.h"

namespace korvalen {

void copyBuffer(Console& console, const BufferRecord& source, BufferRecord& target,
                std::string_view message) {
    console.clearScreen();
    for (int i = 0; i < 3; ++i) console.printLine();
    console.printLine(message);
    // Assigning the whole SampleBuffer would be shorter but would overwrite the target's slot
    // 12800 as well, so the loop stops at kCaptureLength.
    for (int slot = 0; slot < kCaptureLength; ++slot) target.samples[slot] = source.samples[slot];
    target.captureDate = source.captureDate;
    target.captureTime = source.captureTime;
    target.callsign = source.callsign;
    target.comments = source.comments;
    target.stopIndex = source.stopIndex;
    // The samples go with the record of how they were taken.
    target.timing = source.timing;
}

}  // namespace korvalen
