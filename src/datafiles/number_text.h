#pragma once
// The text of a number in a capture file. The console prints the same text
// with a blank in place of a plus sign and one blank after it.

#include <string>

namespace korvalen {

// A minus sign for negative values, then the digits without leading zeros: -1, 0, 32767.
[[nodiscard]] std::string numberText(int value);

// A single-precision value: the exact decimal value of the float rounded to 7
// significant digits, halves away from zero (not printf's halves to even),
// trailing zeros dropped; then the fixed form (12800, 1234.5, .5, .0000001)
// while the exponent of the last digit lies within -7..7 and there are at
// most 7 digits before the point, else the exponent form (1E+07,
// 1.234568E+07, 1.5E-07). Zero is 0. A value that is not finite has no text
// in a capture file and raises 6.
[[nodiscard]] std::string numberText(float value);

}  // namespace korvalen
