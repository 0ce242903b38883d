#pragma once
// I/O addresses as the user writes them on the command line and as the
// program shows them in messages.

#include <cstdint>
#include <string>
#include <string_view>

namespace korvalen {

// "0x378", "378h" (either case) or decimal "888"; anything else, or a value
// past FFFFh, throws std::invalid_argument with a one-line message.
[[nodiscard]] std::uint16_t parsePortAddress(std::string_view text);

// "0x378", "0xe800": the form messages use.
[[nodiscard]] std::string formatPortAddress(std::uint16_t address);

}  // namespace korvalen
