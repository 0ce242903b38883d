/*
 * Checks the number scanner and the two conversions that take its result. scanNumber reads a
 * number from the start of a text and gives its value as a double, the bytes used and a type mark;
 * toInt16 and toSingle turn that into the target type or report an overflow or a type mismatch.
 * The conversion tests feed them from scanNumber, so a fault in the scanner shows up there as
 * well.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/input/number_reader.h"

namespace korvalen::numbers {
namespace {

// The value the scanner gives for a number it recognises but cannot hold: a decimal beyond double
// precision or a pattern of more than 16 bits.
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(NumberReaderTest, ScanNumber) {
    struct Case {
        std::string text;
        bool found;
        double value;
        // Bytes used from the start of the text, counting leading blanks, the sign and the type
        // mark but not trailing blanks: "  12  " gives 4 and "12 %" gives 4.
        std::size_t length;
        TypeMark mark = TypeMark::kNone;
    };
    // An exponent letter without digits is used up but changes nothing: "1E-" gives 1 with length
    // 3. After & without a letter the digits are octal, so "&18" stops at the 8 and gives 1. Only
    // significant bits count towards 16: &H0000FFFF is -1, while &O200000 is 65536 and too large.
    // A minus applies after the pattern is read, so -&H10 is -16. Only one type mark is taken,
    // which leaves the second % of "12%%" unread.
    const Case cases[] = {
        // no number at the start
        {"", false, 0, 0},
        {"   ", false, 0, 0},
        {"ABC", false, 0, 0},
        {"X12", false, 0, 0},
        {"-", false, 0, 0},
        {".", false, 0, 0},
        {"+ .E5", false, 0, 0},
        {"&H", false, 0, 0},
        {"&", false, 0, 0},
        {"&O8", false, 0, 0},
        // decimal numbers, parsed exactly
        {"12", true, 12, 2},
        {"  12  ", true, 12, 4},
        {"-12", true, -12, 3},
        {"+12", true, 12, 3},
        {"12.5", true, 12.5, 4},
        {"13.5", true, 13.5, 4},
        {".5", true, 0.5, 2},
        {"-.05", true, -0.05, 4},
        {"5.", true, 5, 2},
        {"0.1", true, 0.1, 3},
        {"007", true, 7, 3},
        {"0", true, 0, 1},
        {"-0", true, 0, 2},
        {"1E+07", true, 1e7, 5},
        {"1e-3", true, 0.001, 4},
        {"2.5D2", true, 250, 5},
        {"2.5d-1", true, 0.25, 6},
        {"1E", true, 1, 2},
        {"1E-", true, 1, 3},
        {"9007199254740993", true, 9007199254740992.0, 16},  // a tie: rounds to even, not truncated
        {"0.1000000000000000055511151231257827", true, 0.1, 36},
        {"123456789012345678901234567890", true, 1.2345678901234568e29, 30},
        {"1.7976931348623157E308", true, std::numeric_limits<double>::max(), 22},
        // blanks and line ends inside a decimal number are skipped, trailing ones are not part of it
        {"1 000", true, 1000, 5},
        {"- 1 2 . 5 E - 1", true, -1.25, 15},
        {"1\r\n2\r\n", true, 12, 4},
        {"\t7\t", true, 7, 2},
        // the number ends at the first byte that does not fit
        {"12X", true, 12, 2},
        {"1,2", true, 1, 1},
        {"1.2.3", true, 1.2, 3},
        {"1E5X", true, 1e5, 3},
        {"12 34X", true, 1234, 5},
        // 16-bit patterns
        {"&HFFFF", true, -1, 6},
        {"&hff", true, 255, 4},
        {"&H7FFF", true, 32767, 6},
        {"&H8000", true, -32768, 6},
        {"&H0000FFFF", true, -1, 10},
        {"&O17", true, 15, 4},
        {"&o17", true, 15, 4},
        {"&17", true, 15, 3},
        {"&18", true, 1, 2},
        {"&HFG", true, 15, 3},
        {"-&H10", true, -16, 5},
        {"&H10000", true, kInf, 7},
        {"&O200000", true, kInf, 8},
        // type marks, with blanks before them
        {"12%", true, 12, 3, TypeMark::kInteger},
        {"12 %", true, 12, 4, TypeMark::kInteger},
        {"12&", true, 12, 3, TypeMark::kLong},
        {"1.5!", true, 1.5, 4, TypeMark::kSingle},
        {"1.5#", true, 1.5, 4, TypeMark::kDouble},
        {"&HFF%", true, 255, 5, TypeMark::kInteger},
        {"12%%", true, 12, 3, TypeMark::kInteger},
        // beyond double precision
        {"1E400", true, kInf, 5},
        {"-1E400", true, -kInf, 6},
        {"1E99999999999999999999", true, kInf, 22},
        {"1E-400", true, 0, 6},
        {"1.8E308", true, kInf, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("text \"" + c.text + "\"");
        const ScannedNumber number = scanNumber(c.text);
        EXPECT_EQ(number.found, c.found);
        // An exact comparison, which works for infinities too. The sign of a zero goes unchecked,
        // since -0.0 equals 0.0.
        EXPECT_EQ(number.value, c.value);
        EXPECT_EQ(number.length, c.length);
        EXPECT_EQ(number.mark, c.mark);
    }
}

TEST(NumberReaderTest, ToInt16) {
    struct Case {
        std::string text;
        Conversion conversion;
        std::int16_t value = 0;
    };
    // The checks come in a fixed order: infinity, then the mark, then the range. % wants a whole
    // number within 16 bits and & a whole number, so 2.5& is a mismatch, but 40000& passes its
    // mark and overflows afterwards. -32768.5 rounds to the even -32768 and fits, whereas -&H8000
    // negates -32768 to 32768 and does not.
    const Case cases[] = {
        {"12.5", Conversion::kOk, 12},
        {"13.5", Conversion::kOk, 14},
        {"2.5", Conversion::kOk, 2},
        {"3.5", Conversion::kOk, 4},
        {"-2.5", Conversion::kOk, -2},
        {"-0.4", Conversion::kOk, 0},
        {"32767.4", Conversion::kOk, 32767},
        {"32767.5", Conversion::kOverflow},
        {"-32768.5", Conversion::kOk, -32768},
        {"-32769", Conversion::kOverflow},
        {"40000", Conversion::kOverflow},
        {"&HFFFF", Conversion::kOk, -1},
        {"-&H8000", Conversion::kOverflow},
        {"&H10000", Conversion::kOverflow},
        {"1E400", Conversion::kOverflow},
        {"12%", Conversion::kOk, 12},
        {"-32768%", Conversion::kOk, -32768},
        {"2.5%", Conversion::kTypeMismatch},
        {"40000%", Conversion::kTypeMismatch},
        {"1E400%", Conversion::kOverflow},  // beyond double precision comes before the mark
        {"2.5&", Conversion::kTypeMismatch},
        {"40000&", Conversion::kOverflow},
        {"2.5!", Conversion::kOk, 2},
        {"3.5#", Conversion::kOk, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("text \"" + c.text + "\"");
        // No case expects 99, so a conversion that reports success without writing its result
        // fails the comparison.
        std::int16_t out = 99;
        EXPECT_EQ(toInt16(scanNumber(c.text), out), c.conversion);
        if (c.conversion == Conversion::kOk) {
            EXPECT_EQ(out, c.value);
        }
    }
}

TEST(NumberReaderTest, ToSingle) {
    struct Case {
        std::string text;
        Conversion conversion;
        float value = 0;
    };
    // 16777217 is 2^24 + 1, halfway between two singles, and goes to the even 2^24. The long
    // number is 2^128 - 2^103, exactly half a unit above FLT_MAX; that tie would round up to
    // 2^128, so it is the first value to overflow. Too small a number is no error: 1E-50 becomes
    // 0.
    const Case cases[] = {
        {"0.1", Conversion::kOk, 0.1f},
        {"12.5", Conversion::kOk, 12.5f},
        {"12799", Conversion::kOk, 12799.0f},
        {"1E+07", Conversion::kOk, 1e7f},
        {"16777217", Conversion::kOk, 16777216.0f},  // rounded to single precision
        {"40000", Conversion::kOk, 40000.0f},
        {"&HFFFF", Conversion::kOk, -1.0f},
        {"1E-50", Conversion::kOk, 0.0f},
        {"3.4028235E38", Conversion::kOk, FLT_MAX},
        // up to half a unit past the largest single, it still rounds to it
        {"3.40282356E38", Conversion::kOk, FLT_MAX},
        {"-3.40282356E38", Conversion::kOk, -FLT_MAX},
        {"340282356779733661637539395458142568448", Conversion::kOverflow},
        {"3.40282357E38", Conversion::kOverflow},
        {"1E39", Conversion::kOverflow},
        {"-1E39", Conversion::kOverflow},
        {"1E400", Conversion::kOverflow},
        {"&H10000", Conversion::kOverflow},
        {"2.5%", Conversion::kTypeMismatch},
        {"2.5&", Conversion::kTypeMismatch},
        {"2.5!", Conversion::kOk, 2.5f},
        {"40000&", Conversion::kOk, 40000.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("text \"" + c.text + "\"");
        float out = 99;
        EXPECT_EQ(toSingle(scanNumber(c.text), out), c.conversion);
        if (c.conversion == Conversion::kOk) {
            EXPECT_EQ(out, c.value);
        }
    }
}

}  // namespace
}  // namespace korvalen::numbers
