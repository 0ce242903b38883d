#pragma once
// Names from outside the program (a host file's name, a label read from a
// file) on their way to a terminal or a JSON reader. A file name is any bytes
// but '/' and NUL: an escape sequence in one would move the cursor, retitle
// the terminal or hide the line, and bytes that are not UTF-8 make a JSON
// document invalid.

#include <cstddef>
#include <string>
#include <string_view>

namespace korvalen {

// The length of the UTF-8 sequence that starts at `at`, 1 to 4; 0 when the
// bytes there are not one (a stray continuation byte, a sequence cut short,
// an overlong form, a surrogate, beyond U+10FFFF).
[[nodiscard]] std::size_t utf8SequenceLength(std::string_view text, std::size_t at);

// Whether the character of the valid sequence at `at` is a control: C0, DEL or C1.
[[nodiscard]] bool isControlCharacter(std::string_view text, std::size_t at);

// The text as a terminal should show it: UTF-8 characters as they stand,
// every control character and every byte that is no part of a UTF-8
// character as \xNN (hexadecimal, each byte of it).
[[nodiscard]] std::string terminalText(std::string_view text);

}  // namespace korvalen
