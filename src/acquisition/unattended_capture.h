#pragma once
// The manual captures D and Z without the menu, for `korvalen capture`: the
// same ring, passes and labelling as the menu's commands, apart from their
// screens and prompts, and a stop of their own in place of a key: a number of
// samples, or the program asked to end (an ending signal), which stops the
// capture as a key would, so that what it took is kept.

#include <cstdint>
#include <string>

#include "acquisition/detail/counted_stop.h"
#include "shell/buffer_record.h"

namespace korvalen {

struct ProgramState;
struct Platform;
class CaptureProgress;

enum class UnattendedMode {
    kNoDisplay,  // D
    kDelay,      // Z
};

struct UnattendedCapture {
    UnattendedMode mode = UnattendedMode::kNoDisplay;
    std::uint64_t samples = kCaptureLength;  // at least 1
    std::int16_t delayCount = 1;             // Z: the number its prompt takes
    std::string callsign;                    // as stored, in the program's characters
    std::string comments;
};

// Fills buffer 1 as D or Z does after its prompts, and labels it with the
// given texts in place of the typed ones.
[[nodiscard]] CaptureStop captureUnattended(ProgramState& state, Platform& platform,
                                            const UnattendedCapture& request, CaptureProgress& progress);

}  // namespace korvalen
