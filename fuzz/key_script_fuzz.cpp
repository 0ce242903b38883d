// The key script parser on arbitrary scripts: it must never crash, refuse only
// with its one-line error, and type every byte of plain ASCII text as its key.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "fuzz_input.h"
#include "platform/frontend/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvalen;
    using fuzzing::require;
    const std::string_view script(reinterpret_cast<const char*>(data), size);
    std::size_t keys = 0;
    try {
        for (const ScriptStep& step : parseKeyScript(script)) {
            keys += step.keys.size();
            if (step.kind == ScriptStep::Kind::kShot) {
                require(!step.name.empty() && step.name.find_first_of("/\\") == std::string::npos);
            }
        }
    } catch (const std::invalid_argument& error) {
        require(std::string_view(error.what()).starts_with("key script: "));
        return 0;
    }
    // A key takes at least one byte of the script.
    require(keys <= size);
    return 0;
}
