#pragma once
// The characters the program receives for text typed on the host, which
// arrives as UTF-8: ASCII as it stands, every other character as its code page
// 437 byte (the character set of the program's screen font), and characters
// that code page 437 cannot show are left out.

#include <string>
#include <string_view>

namespace korvalen {

[[nodiscard]] std::string typedCharacters(std::string_view utf8);

}  // namespace korvalen
