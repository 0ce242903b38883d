#include "platform/input/number_reader.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

#include "platform/numeric.h"

namespace korvalen::numbers {

namespace {

// Decimal exponents this far out are beyond any double, so the digits never
// need converting (and a long exponent cannot overflow the counter).
constexpr long kDecimalExponentLimit = 400;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

[[nodiscard]] bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Inside a decimal number these are skipped, so that "1 000" is 1000 and a
// number broken over lines of a file still reads as one.
[[nodiscard]] bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

[[nodiscard]] std::size_t skipBlanks(std::string_view text, std::size_t at) {
    while (at < text.size() && isBlank(text[at])) ++at;
    return at;
}

[[nodiscard]] int digitValue(char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

[[nodiscard]] TypeMark typeMarkOf(char c) {
    switch (c) {
        case '%':
            return TypeMark::kInteger;
        case '&':
            return TypeMark::kLong;
        case '!':
            return TypeMark::kSingle;
        case '#':
            return TypeMark::kDouble;
        default:
            return TypeMark::kNone;
    }
}

struct Body {
    bool found = false;
    double magnitude = 0;
    std::size_t end = 0;  // one past the last byte that belongs to the number
};

// The digits of a &H or &O pattern: 16 bits read as a signed integer, so
// &HFFFF is -1; more than 16 bits do not fit and overflow.
[[nodiscard]] Body scanPattern(std::string_view text, std::size_t at, int radix) {
    Body body;
    long pattern = 0;
    bool tooWide = false;
    for (; at < text.size(); ++at) {
        const int digit = digitValue(text[at]);
        if (digit < 0 || digit >= radix) break;
        pattern = pattern * radix + digit;
        if (pattern > 0xFFFF) {
            tooWide = true;
            pattern = 0;
        }
        body.found = true;
        body.end = at + 1;
    }
    if (tooWide) {
        body.magnitude = kInfinity;
    } else {
        body.magnitude =
            pattern >= 0x8000 ? static_cast<double>(pattern - 0x10000) : static_cast<double>(pattern);
    }
    return body;
}

// The value of the significant digits read as 0.DIGITS times ten to the
// power `exponent`, correctly rounded to double precision.
[[nodiscard]] double decimalValue(const std::string& digits, long exponent) {
    if (digits.empty()) return 0;
    // A whole number of up to 15 digits, as every sample and count of a
    // capture file is, is exact in a double: no text needs to be built.
    constexpr long kExactDigits = 15;
    const auto length = static_cast<long>(digits.size());
    if (exponent >= length && exponent <= kExactDigits) {
        double whole = 0;
        for (const char digit : digits) whole = whole * 10 + (digit - '0');
        for (long zeros = exponent - length; zeros > 0; --zeros) whole *= 10;
        return whole;
    }
    if (exponent > kDecimalExponentLimit) return kInfinity;
    if (exponent < -kDecimalExponentLimit) return 0;
    const std::string normalised = "0." + digits + "e" + std::to_string(exponent);
    double value = 0;
    const auto result = std::from_chars(normalised.data(), normalised.data() + normalised.size(), value);
    if (result.ec == std::errc::result_out_of_range) return exponent > 0 ? kInfinity : 0.0;
    return value;
}

[[nodiscard]] Body scanDecimal(std::string_view text, std::size_t at) {
    Body body;
    std::string significant;  // the digits from the first non-zero one on
    long exponent = 0;        // of 0.significant
    bool seenPoint = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (isDigit(c)) {
            body.found = true;
            if (!significant.empty() || c != '0') significant += c;
            if (!seenPoint && !significant.empty()) ++exponent;
            if (seenPoint && significant.empty()) --exponent;
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else if (!isBlank(c)) {
            break;
        } else {
            continue;
        }
        body.end = at + 1;
    }
    // Without a digit there is no number: a lone point or sign is not one.
    if (!body.found) return {};

    at = skipBlanks(text, body.end);
    if (at < text.size() && (text[at] == 'E' || text[at] == 'e' || text[at] == 'D' || text[at] == 'd')) {
        body.end = ++at;
        at = skipBlanks(text, at);
        bool negative = false;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            negative = text[at] == '-';
            body.end = ++at;
        }
        long written = 0;
        for (; at < text.size(); ++at) {
            if (isDigit(text[at])) {
                if (written <= kDecimalExponentLimit * 10) written = written * 10 + (text[at] - '0');
                body.end = at + 1;
            } else if (!isBlank(text[at])) {
                break;
            }
        }
        exponent += negative ? -written : written;
    }
    body.magnitude = decimalValue(significant, exponent);
    return body;
}

[[nodiscard]] bool isWhole(double value) {
    return std::trunc(value) == value;
}

// The checks that a type mark makes before the value is converted.
[[nodiscard]] Conversion checkMark(const ScannedNumber& number) {
    if (std::isinf(number.value)) return Conversion::kOverflow;
    switch (number.mark) {
        case TypeMark::kInteger:
            if (!isWhole(number.value) || number.value < -32768.0 || number.value > 32767.0) {
                return Conversion::kTypeMismatch;
            }
            break;
        case TypeMark::kLong:
            if (!isWhole(number.value)) return Conversion::kTypeMismatch;
            break;
        case TypeMark::kNone:
        case TypeMark::kSingle:
        case TypeMark::kDouble:
            break;
    }
    return Conversion::kOk;
}

}  // namespace

ScannedNumber scanNumber(std::string_view text) {
    std::size_t at = skipBlanks(text, 0);
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        at = skipBlanks(text, at + 1);
    }

    Body body;
    if (at + 1 < text.size() && text[at] == '&' && (text[at + 1] == 'H' || text[at + 1] == 'h')) {
        body = scanPattern(text, at + 2, 16);
    } else if (at + 1 < text.size() && text[at] == '&' && (text[at + 1] == 'O' || text[at + 1] == 'o')) {
        body = scanPattern(text, at + 2, 8);
    } else if (at < text.size() && text[at] == '&') {
        body = scanPattern(text, at + 1, 8);
    } else {
        body = scanDecimal(text, at);
    }
    if (!body.found) return {};

    ScannedNumber number;
    number.found = true;
    // Zero has no sign here: -0 reads as 0.
    number.value = (negative && body.magnitude != 0) ? -body.magnitude : body.magnitude;
    number.length = body.end;
    const std::size_t markAt = skipBlanks(text, body.end);
    if (markAt < text.size()) {
        number.mark = typeMarkOf(text[markAt]);
        if (number.mark != TypeMark::kNone) number.length = markAt + 1;
    }
    return number;
}

Conversion toInt16(const ScannedNumber& number, std::int16_t& out) {
    if (const Conversion marked = checkMark(number); marked != Conversion::kOk) return marked;
    const double rounded = roundHalfEven(number.value);
    if (rounded < -32768.0 || rounded > 32767.0) return Conversion::kOverflow;
    out = static_cast<std::int16_t>(rounded);
    return Conversion::kOk;
}

Conversion toSingle(const ScannedNumber& number, float& out) {
    if (const Conversion marked = checkMark(number); marked != Conversion::kOk) return marked;
    // Values just above FLT_MAX still round to it; from half a unit beyond,
    // the nearest single is infinite.
    const double limit = static_cast<double>(FLT_MAX) + std::ldexp(1.0, 103);
    const double magnitude = std::fabs(number.value);
    if (magnitude >= limit) return Conversion::kOverflow;
    if (magnitude > static_cast<double>(FLT_MAX)) {
        out = number.value < 0 ? -FLT_MAX : FLT_MAX;
    } else {
        out = static_cast<float>(number.value);
    }
    return Conversion::kOk;
}

}  // namespace korvalen::numbers
