#pragma once
// The characters the program receives for text typed on the host, which
// arrives as UTF-8: ASCII as it stands, every other character as its code page
// 437 byte (the character set of the program's screen font), and characters
// that code page 437 cannot show are left out.

#include <optional>
#include <string>
#include <string_view>

namespace korvalen {

[[nodiscard]] std::string typedCharacters(std::string_view utf8);

// Decodes the code point at `at` and moves past it; nullopt (having skipped
// one byte) where the bytes are not valid UTF-8.
[[nodiscard]] std::optional<char32_t> nextCodePoint(std::string_view utf8, std::size_t& at);

// The program's character for a code point: printable ASCII as it stands, the
// upper half of code page 437, else nullopt.
[[nodiscard]] std::optional<char> programCharacter(char32_t codePoint);

}  // namespace korvalen
