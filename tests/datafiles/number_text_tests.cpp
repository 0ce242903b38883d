/*
 * Pins the text numberText gives for integers and single-precision values, and its refusal of
 * values that are not finite. The tables pair a value with its exact text, so sign, leading zero,
 * rounding and the switch to exponent form are checked together. The tests share no state and can
 * run in any order.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "datafiles/number_text.h"
#include "platform/errors.h"

namespace korvalen {
namespace {

TEST(NumberText, Integers) {
    struct Case {
        int value;
        std::string_view text;
    };
    // Both ends of the 16-bit range stand here, and a positive number gets no blank in front of
    // it.
    const Case cases[] = {{0, "0"}, {255, "255"}, {-1, "-1"}, {32767, "32767"}, {-32768, "-32768"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(numberText(c.value), c.text);
    }
}

TEST(NumberText, SinglePrecision) {
    struct Case {
        float value;
        std::string_view text;
    };
    // At most seven significant digits are kept. Whole numbers stay in fixed form up to 9999999
    // and turn to an exponent at 10000000. Below one, seven decimals are the limit: 1e-7f fits as
    // .0000001, while 1.5e-7f would need eight and becomes 1.5E-07.
    const Case cases[] = {
        {0.0f, "0"},
        {-0.0f, "0"},
        {12798.0f, "12798"},
        {12800.0f, "12800"},
        {1.0f, "1"},
        {1000000.0f, "1000000"},
        {9999999.0f, "9999999"},
        {10000000.0f, "1E+07"},
        {20000000.0f, "2E+07"},
        {12345678.0f, "1.234568E+07"},
        {0.1f, ".1"},  // exactly 0.100000001490116..., 7 digits leave .1
        {0.5f, ".5"},
        {0.05f, ".05"},
        {1e-7f, ".0000001"},
        {1.5e-7f, "1.5E-07"},
        {1e-8f, "1E-08"},
        {1234.5f, "1234.5"},
        {-1234.5f, "-1234.5"},
        {-0.5f, "-.5"},
        {-20000000.0f, "-2E+07"},
        {1.0f / 3.0f, ".3333333"},
        {2.0f / 3.0f, ".6666667"},
        {123456.7f, "123456.7"},
        // Ties on the exact value round up; printf's halves-to-even gives 12345.62 and 1234568.
        {12345.625f, "12345.63"},
        {1234568.5f, "1234569"},
        {0.0009765625f, "9.765625E-04"},    // x = -10, outside the fixed range
        {9.999999506879345e-17f, "1E-16"},  // the carry out of all nines
        {9999998976.0f, "9.999999E+09"},
        {FLT_MAX, "3.402823E+38"},
        {std::numeric_limits<float>::denorm_min(), "1.401298E-45"},
        {1e20f, "1E+20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(numberText(c.value), c.text);
    }
}

TEST(NumberText, NonFiniteValuesHaveNoText) {
    EXPECT_THROW((void)numberText(std::numeric_limits<float>::infinity()), SystemError);
    EXPECT_THROW((void)numberText(std::numeric_limits<float>::quiet_NaN()), SystemError);
}

}  // namespace
}  // namespace korvalen
