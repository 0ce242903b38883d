#include "datafiles/number_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "platform/errors.h"

namespace korvalen {

namespace {

constexpr int kSignificantDigits = 7;
constexpr int kLargestFixedExponent = 7;
constexpr int kSmallestFixedExponent = -7;

// Every float is a finite binary fraction whose exact decimal expansion has
// at most 112 significant digits, so 121 of them show it exactly and the 8th
// digit decides the rounding without any earlier rounding in the way.
constexpr int kExactDigits = 120;

struct Decimal {
    std::string digits;  // 1 to 7 significant digits, no trailing zeros
    int exponent = 0;    // the value is digits (as an integer) times ten to this power
};

[[nodiscard]] Decimal roundedMagnitude(float value) {
    std::array<char, kExactDigits + 16> text{};
    const auto result =
        std::to_chars(text.data(), text.data() + text.size(), std::fabs(static_cast<double>(value)),
                      std::chars_format::scientific, kExactDigits);
    // "d.ddd...e+XX": the first digit, the point, the others, then the exponent.
    const std::string_view written(text.data(), static_cast<std::size_t>(result.ptr - text.data()));
    const std::size_t e = written.find('e');
    int leadingExponent = std::atoi(written.data() + e + 1);

    std::string digits;
    digits += written[0];
    digits.append(written.substr(2, kSignificantDigits - 1));
    if (written[2 + kSignificantDigits - 1] >= '5') {
        int at = kSignificantDigits - 1;
        while (at >= 0 && digits[static_cast<std::size_t>(at)] == '9')
            digits[static_cast<std::size_t>(at--)] = '0';
        if (at < 0) {
            digits = "1";
            ++leadingExponent;
        } else {
            ++digits[static_cast<std::size_t>(at)];
        }
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int count = static_cast<int>(digits.size());
    return {digits, leadingExponent + 1 - count};
}

[[nodiscard]] std::string exponentText(int exponent) {
    std::string text = exponent < 0 ? "E-" : "E+";
    const std::string magnitude = std::to_string(std::abs(exponent));
    if (magnitude.size() < 2) text += '0';
    return text + magnitude;
}

}  // namespace

std::string numberText(int value) {
    std::array<char, 16> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    return {text.data(), result.ptr};
}

std::string numberText(float value) {
    if (value == 0) return "0";
    if (!std::isfinite(value)) throw SystemError{errc::kOverflow};

    const auto [digits, exponent] = roundedMagnitude(value);
    const int count = static_cast<int>(digits.size());
    const int beforePoint = exponent + count;
    std::string text = value < 0 ? "-" : "";
    if (exponent >= kSmallestFixedExponent && exponent <= kLargestFixedExponent &&
        beforePoint <= kSignificantDigits) {
        if (beforePoint >= count) {
            text += digits + std::string(static_cast<std::size_t>(beforePoint - count), '0');
        } else if (beforePoint > 0) {
            const auto split = static_cast<std::size_t>(beforePoint);
            text += digits.substr(0, split) + "." + digits.substr(split);
        } else {
            text += "." + std::string(static_cast<std::size_t>(-beforePoint), '0') + digits;
        }
    } else {
        text += digits.substr(0, 1);
        if (count > 1) text += "." + digits.substr(1);
        text += exponentText(beforePoint - 1);
    }
    return text;
}

}  // namespace korvalen
