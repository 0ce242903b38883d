#pragma once
// The headless key script: characters for the keys that type them (UTF-8,
// typed in code page 437 as the window types them), {Name}
// for the other keys, and the tokens {samples N}, {idle} and {shot NAME}
// that say when the keys after them are typed.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/key.h"

namespace korvalen {

// {Break} is no key of the queue: it stands in the key list as the empty key,
// and the headless frontend raises Ctrl+Break when it comes to it.
inline constexpr Key kScriptBreak{};

struct ScriptStep {
    enum class Kind { kKeys, kSamples, kIdle, kShot };
    Kind kind = Kind::kKeys;
    std::vector<Key> keys;      // kKeys: typed at once
    std::uint64_t samples = 0;  // kSamples
    std::string name;           // kShot
};

// Throws std::invalid_argument with a one-line message for a malformed script.
[[nodiscard]] std::vector<ScriptStep> parseKeyScript(std::string_view script);

}  // namespace korvalen
