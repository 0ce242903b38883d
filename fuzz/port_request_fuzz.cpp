// The --port values (auto, direct[:ADDR], ppdev[:DEVICE], sim[:SOURCE][@RATE])
// on arbitrary text: parsing must never crash and refuse only with the one
// line of std::invalid_argument that becomes exit status 2, and what it
// accepts must be a request the port factory can act on.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "fuzz_input.h"
#include "platform/port/paced_source.h"
#include "platform/port/port_factory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvalen;
    using fuzzing::require;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const PortRequest request = parsePortRequest(text);
        require(request.pacedRateHz == 0 || request.kind == PortKind::kSimulated);
        require(request.pacedRateHz == 0 ||
                (request.pacedRateHz >= kSlowestPacedRateHz && request.pacedRateHz <= kFastestPacedRateHz));
        require(!request.address || request.kind == PortKind::kDirect);
        require(request.source.kind != LineSourceKind::kFile || !request.source.path.empty());
    } catch (const std::invalid_argument& error) {
        const std::string_view message = error.what();
        require(message.starts_with("--port "));
    }
    return 0;
}
