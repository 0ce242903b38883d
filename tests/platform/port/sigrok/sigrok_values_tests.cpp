/*
 * Checks the conversions between option text and libsigrok values: quantities with a unit, values
 * built in the type their key calls for, and sample rates held against what a device offers.
 * Failures come back as an empty optional, or as a null value with an error text, and not as
 * exceptions.
 */
#include <gtest/gtest.h>

#include "platform/port/sigrok/sigrok_values.h"

namespace korvalen::sigrok {
namespace {

TEST(SigrokValues, ReadsQuantitiesExactly) {
    struct Case {
        const char* text;
        std::optional<std::uint64_t> value;
    };
    // The result must be a whole number: "1.000k" is 1000, but "1.0001k" would be 1000.1 and is
    // refused. Both m and M mean a million. The limit is 2^64 - 1, checked after scaling as well:
    // "20000000000g" has digits that fit, but its value of 2*10^19 does not.
    const Case cases[] = {
        {"200k", 200'000},
        {"1m", 1'000'000},
        {"1M", 1'000'000},
        {"1MHz", 1'000'000},
        {"1.5 MHz", 1'500'000},
        // libsigrok 0.5.2's own parser reads this as 2.
        {"2.5k", 2'500},
        {"24000000", 24'000'000},
        {"1g", 1'000'000'000},
        {"0", 0},
        {"100Hz", 100},
        {"1.000k", 1'000},
        {"0.5", std::nullopt},
        {"1.0001k", std::nullopt},
        {"banana", std::nullopt},
        {"", std::nullopt},
        {"k", std::nullopt},
        {"1.", std::nullopt},
        {"-1", std::nullopt},
        {"1e6", std::nullopt},
        {"1 kHzz", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"18446744073709551615", 18446744073709551615u},
        {"18446744073709551616", std::nullopt},
        {"20000000000g", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseQuantity(c.text), c.value);
    }
}

TEST(SigrokValues, BuildsEachValueInItsKeysType) {
    struct Case {
        const char* key;
        const char* text;
        const char* printed;  // g_variant_print, or the error
    };
    const Case cases[] = {
        {"samplerate", "1m", "uint64 1000000"},
        {"pattern", "incremental", "'incremental'"},
        {"averaging", "on", "true"},
        {"averaging", "0", "false"},
        {"logic_channels", "16", "16"},
        {"samplerate", "fast", "samplerate fast: expected a whole number such as 200k or 1m"},
        {"averaging", "maybe", "averaging maybe: expected on or off"},
        {"logic_channels", "1.5", "logic_channels 1.5: expected a whole number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.text);
        // libsigrok's own key table supplies the type that valueFor builds, so a key it does not
        // know ends the test here.
        const sr_key_info* info = sr_key_info_name_get(SR_KEY_CONFIG, c.key);
        ASSERT_NE(info, nullptr);
        std::string error;
        GVariant* value = valueFor(*info, c.text, error);
        // Null means refused, and then the error holds the full message; the printed column serves
        // both outcomes.
        if (value == nullptr) {
            EXPECT_EQ(error, c.printed);
            continue;
        }
        // A new GVariant starts with a floating reference. Sinking it makes this test the owner,
        // so the unref below frees it.
        g_variant_ref_sink(value);
        // TRUE adds type annotations, so a uint64 prints as "uint64 1000000" while a plain 32-bit
        // integer prints bare. A value of the wrong integer type would show up here.
        gchar* printed = g_variant_print(value, TRUE);
        EXPECT_STREQ(printed, c.printed);
        g_free(printed);
        g_variant_unref(value);
    }
}

TEST(SigrokValues, HoldsARateAgainstTheDevicesChoice) {
    RateChoice listed;
    // With a list, only the exact rates in it are allowed.
    listed.listed = {20'000, 1'000'000, 24'000'000};
    EXPECT_TRUE(listed.allows(1'000'000));
    EXPECT_FALSE(listed.allows(2'000'000));
    RateChoice range;
    range.lowest = 1'000;
    range.highest = 1'000'000;
    // 5,500 lies within the bounds but between two steps, while 2,000,000 is past the highest
    // rate.
    range.step = 1'000;
    EXPECT_TRUE(range.allows(5'000));
    EXPECT_FALSE(range.allows(5'500));
    EXPECT_FALSE(range.allows(2'000'000));
    // A device that states neither a list nor a range does not restrict the rate.
    EXPECT_TRUE(RateChoice{}.allows(123));
    EXPECT_EQ(describeRates(listed), "20 kHz, 1 MHz, 24 MHz");
    EXPECT_EQ(describeRates(range), "1 kHz to 1 MHz in steps of 1 kHz");
}

}  // namespace
}  // namespace korvalen::sigrok
