// The timing file parser on arbitrary bytes, as a hidden file beside a
// capture may hold anything: it must never crash, and whatever it accepts
// must be a timing that a capture can have and that writes back to a file
// which reads back the same.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "datafiles/timing_file.h"
#include "fuzz_input.h"
#include "shell/buffer_record.h"

using korvalen::fuzzing::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The identity the seed corpus names, so that the fields after it are explored too.
    const korvalen::FileIdentity capture{51234, 0x0123456789abcdefULL};
    const auto timing = korvalen::parseTimingFile(text, capture);
    if (!timing) return 0;
    if (!korvalen::isPlausibleTiming(*timing)) std::abort();
    if (korvalen::parseTimingFile(korvalen::timingFileText(*timing, capture), capture) != timing)
        std::abort();
    return 0;
}
