#pragma once
// Reading numbers the way the program's console and capture files write them:
// an optional sign, digits with at most one point, an optional exponent
// (E or D, either case), blanks/tabs/CR/LF inside a decimal number ignored,
// &H (hex), &O or a lone & (octal) as 16-bit patterns (&HFFFF is -1), and an
// optional type mark % & ! #.
//
// Shared by the answer parser of the prompts (which refuses anything after the
// number but blanks) and the capture file reader (which ignores the rest).

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace korvalen::numbers {

enum class TypeMark { kNone, kInteger, kLong, kSingle, kDouble };  // none, %, &, !, #

struct ScannedNumber {
    bool found = false;         // false when the text does not start with a number (value 0)
    double value = 0;           // the value read; infinite when it overflows (beyond double
                                // precision, or a &H/&O pattern wider than 16 bits)
    std::size_t length = 0;     // bytes of the text that belong to the number, its mark included
    TypeMark mark = TypeMark::kNone;
};

// Reads the number at the start of `text` (leading blanks skipped). Never raises.
// A number needs at least one digit: a lone sign, point or prefix is none.
[[nodiscard]] ScannedNumber scanNumber(std::string_view text);

enum class Conversion { kOk, kOverflow, kTypeMismatch };

// To a signed 16-bit integer: rounded half to even; outside -32768..32767 or
// beyond double precision is an overflow; a type mark the value does not fit
// (% with a fraction or beyond 16 bits, & with a fraction) is a type mismatch.
[[nodiscard]] Conversion toInt16(const ScannedNumber& number, std::int16_t& out);

// To single precision: rounded to the nearest float; beyond the float range or
// double precision is an overflow; type marks as for toInt16.
[[nodiscard]] Conversion toSingle(const ScannedNumber& number, float& out);

}  // namespace korvalen::numbers
