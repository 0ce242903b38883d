#pragma once
// Text for the JSON the program writes (the headless dumps, `korvalen info
// --json`).

#include <string>
#include <string_view>

namespace korvalen {

// A JSON string: quotes, backslashes and control characters (C0, DEL, C1)
// escaped, UTF-8 characters as they stand, and each byte that is no part of
// one as U+FFFD, so that the document is valid whatever the text held.
[[nodiscard]] std::string jsonString(std::string_view text);

}  // namespace korvalen
