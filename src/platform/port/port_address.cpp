/*
 * Converts I/O addresses between text and 16-bit numbers, taking the radix from a 0x prefix or an
 * h suffix.
 */
#include "platform/port/port_address.h"

#include <charconv>
#include <cstdio>
#include <stdexcept>

namespace korvalen {

std::uint16_t parsePortAddress(std::string_view text) {
    std::string_view digits = text;
    int radix = 10;
    // The prefix and the suffix exclude each other: "0x378h" loses its 0x, parsing then stops at
    // the h, and the text is refused.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits.remove_prefix(2);
        radix = 16;
    } else if (digits.size() > 1 && (digits.back() == 'h' || digits.back() == 'H')) {
        digits.remove_suffix(1);
        radix = 16;
    }
    unsigned long value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, radix);
    if (digits.empty() || error == std::errc::invalid_argument || end != digits.data() + digits.size()) {
        throw std::invalid_argument("expected an I/O address such as 0x378, 378h or 888, not '" +
                                    std::string(text) + "'");
    }
    // On overflow from_chars leaves value at 0 but still moves end past all the digits, so the
    // error must be tested here as well as the value.
    if (error == std::errc::result_out_of_range || value > 0xFFFF) {
        throw std::invalid_argument("'" + std::string(text) + "' is past FFFFh, the last I/O address");
    }
    return static_cast<std::uint16_t>(value);
}

std::string formatPortAddress(std::uint16_t address) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(address));
    return text;
}

}  // namespace korvalen
