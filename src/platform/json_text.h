#pragma once
// Text for the JSON the program writes (the headless dumps, `korvalen info
// --json`).

#include <string>
#include <string_view>

namespace korvalen {

// A JSON string: quotes, backslashes and control characters escaped, the
// rest (UTF-8) as it stands.
[[nodiscard]] std::string jsonString(std::string_view text);

}  // namespace korvalen
