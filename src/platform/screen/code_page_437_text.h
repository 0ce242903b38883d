#pragma once
// The program's 8-bit text (a call sign, a comment) as UTF-8 for a terminal
// or a JSON file: every byte as the character the PC's screen shows for it,
// so that control bytes in a file never reach a terminal as controls.

#include <string>
#include <string_view>

namespace korvalen {

[[nodiscard]] std::string utf8FromCodePage437(std::string_view text);

}  // namespace korvalen
