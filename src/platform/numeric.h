#pragma once
// The numeric rules of the program, in one place: signed 16-bit arithmetic
// that raises Overflow (6) instead of wrapping, rounding half to even
// wherever a fraction becomes a whole number, and checked slot access.

#include <cmath>
#include <cstdint>

#include "platform/errors.h"

namespace korvalen {

// Rounds to the nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
[[nodiscard]] inline double roundHalfEven(double value) { return std::rint(value); }

// A whole number as a signed 16-bit integer; outside -32768..32767 raises 6.
[[nodiscard]] inline std::int16_t checkedInt16(double value) {
    if (!(value >= -32768.0 && value <= 32767.0)) throw SystemError{errc::kOverflow};
    return static_cast<std::int16_t>(value);
}

// Any number rounded half to even into a signed 16-bit integer (raises 6).
[[nodiscard]] inline std::int16_t roundToInt16(double value) { return checkedInt16(roundHalfEven(value)); }

// 16-bit sum and difference with the overflow check of the program's arithmetic.
[[nodiscard]] inline std::int16_t add16(std::int32_t a, std::int32_t b) {
    return checkedInt16(static_cast<double>(a + b));
}

}  // namespace korvalen
