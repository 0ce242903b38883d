/*
 * Converts between the text a user types for a device setting and the GVariant values libsigrok
 * works with. valueFor picks a parser by the key's datatype and returns either a new value or a
 * reason; listedValues and listAllows work from the list a driver gives. ratesOf reads a driver's
 * sample rates into a RateChoice, which allows() tests and describeRates puts into words. The
 * functions share no state, and a refused input comes back as nullopt or nullptr, not as an
 * exception.
 */
#include "platform/port/sigrok/sigrok_values.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/port/sigrok/sigrok_handles.h"

namespace korvalen::sigrok {
namespace {

std::string lowered(std::string_view text) {
    std::string lower(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 127 can be.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

std::optional<double> parseDouble(const std::string& text) {
    // strtod would skip leading white space, so it is refused beforehand; empty text is refused
    // here too.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front())) != 0) return std::nullopt;
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so a value left by an
    // earlier call would look like a failure.
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    // The end must be the end of the text, so "3.3V" is refused instead of being read as 3.3.
    if (errno != 0 || end != text.c_str() + text.size()) return std::nullopt;
    return value;
}

std::optional<bool> parseBool(const std::string& text) {
    const std::string lower = lowered(text);
    for (const char* yes : {"1", "on", "yes", "true"}) {
        if (lower == yes) return true;
    }
    for (const char* no : {"0", "off", "no", "false"}) {
        if (lower == no) return false;
    }
    return std::nullopt;
}

// "LOW-HIGH", the dash being any but a leading one (a negative low end).
std::optional<std::pair<std::string, std::string>> splitRange(const std::string& text) {
    // The search starts at index 1 to keep a leading minus, and only the first dash found splits:
    // "-5--1" gives "-5" and "-1".
    const std::size_t dash = text.find('-', 1);
    if (dash == std::string::npos) return std::nullopt;
    return std::pair{text.substr(0, dash), text.substr(dash + 1)};
}

std::vector<std::uint64_t> unsignedList(GVariant* array) {
    // The array returned belongs to the GVariant, so the values are copied into a vector that can
    // outlive it. The elements must be 64 bits wide; ratesOf makes sure of that by asking for type
    // "at".
    gsize count = 0;
    const auto* values =
        static_cast<const guint64*>(g_variant_get_fixed_array(array, &count, sizeof(guint64)));
    return {values, values + count};
}

}  // namespace

// Reads digits, a fraction, one space, a prefix and a unit, in that order, in integers throughout
// so that large values stay exact. "1.5 MHz" gives whole 1, fraction "5" and scale 1000000; the
// fraction adds 5 * (1000000 / 10) = 500000, for 1500000 in all.
std::optional<std::uint64_t> parseQuantity(std::string_view text) {
    std::size_t at = 0;
    std::uint64_t whole = 0;
    std::size_t wholeDigits = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0; ++at, ++wholeDigits) {
        const auto digit = static_cast<std::uint64_t>(text[at] - '0');
        // Tests before multiplying, since an unsigned overflow would wrap silently. With whole at
        // 1844674407370955161 a further digit 5 still fits (it makes UINT64_MAX), and a 6 is
        // refused.
        if (whole > (UINT64_MAX - digit) / 10) return std::nullopt;
        whole = whole * 10 + digit;
    }
    std::string fraction;
    if (at < text.size() && text[at] == '.') {
        for (++at; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0; ++at)
            fraction += text[at];
        if (fraction.empty()) return std::nullopt;
    }
    // A number needs a digit before the point: ".5" is refused here, as "5." is a few lines above.
    if (wholeDigits == 0) return std::nullopt;
    if (at < text.size() && text[at] == ' ') ++at;
    std::uint64_t scale = 1;
    if (at < text.size()) {
        const char prefix = static_cast<char>(std::tolower(static_cast<unsigned char>(text[at])));
        if (prefix == 'k' || prefix == 'm' || prefix == 'g') {
            scale = prefix == 'k' ? 1'000 : prefix == 'm' ? 1'000'000 : 1'000'000'000;
            ++at;
        }
    }
    // Whatever follows the prefix must be exactly the unit or nothing, so "1mhz" and "1m" pass and
    // "1ms" does not.
    const std::string unit = lowered(text.substr(at));
    if (!unit.empty() && unit != "hz") return std::nullopt;
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    // Trailing zeros are gone by now, so "1.500k" is judged as "1.5k" and "2.0" as plain 2.
    std::uint64_t fractionScale = 1;
    for (std::size_t k = 0; k < fraction.size(); ++k) fractionScale *= 10;
    // The scale must be divisible by the fraction's power of ten: "1.0005k" needs 10000 and has
    // only 1000, so it would not be whole. The limit of 9 digits matches the largest scale and
    // also rejects long fractions for which fractionScale could have wrapped.
    if (fraction.size() > 9 || scale % fractionScale != 0) return std::nullopt;
    const std::uint64_t fractionValue =
        fraction.empty() ? 0 : std::stoull(fraction) * (scale / fractionScale);
    // The same overflow test by division, with room kept for the fraction that is added last.
    if (whole > (UINT64_MAX - fractionValue) / scale) return std::nullopt;
    return whole * scale + fractionValue;
}

// On success `error` is left untouched, so callers must judge by the returned pointer. Each
// refusal starts with the key's id, so the message names the setting at fault.
GVariant* valueFor(const sr_key_info& key, const std::string& text, std::string& error) {
    const std::string name = key.id;
    switch (key.datatype) {
        case SR_T_UINT64:
            if (const auto value = parseQuantity(text)) return g_variant_new_uint64(*value);
            error = name + " " + text + ": expected a whole number such as 200k or 1m";
            return nullptr;
        case SR_T_INT32: {
            const auto value = parseDouble(text);
            if (value && *value == static_cast<double>(static_cast<long long>(*value)) &&
                *value >= INT32_MIN && *value <= INT32_MAX)
                return g_variant_new_int32(static_cast<gint32>(*value));
            error = name + " " + text + ": expected a whole number";
            return nullptr;
        }
        case SR_T_STRING:
            // The content is not checked here; listAllows compares a string with the list of a
            // driver.
            return g_variant_new_string(text.c_str());
        case SR_T_BOOL:
            if (const auto value = parseBool(text)) return g_variant_new_boolean(*value ? TRUE : FALSE);
            error = name + " " + text + ": expected on or off";
            return nullptr;
        case SR_T_FLOAT:
            if (const auto value = parseDouble(text)) return g_variant_new_double(*value);
            error = name + " " + text + ": expected a number";
            return nullptr;
        case SR_T_RATIONAL_PERIOD:
        case SR_T_RATIONAL_VOLT: {
            std::uint64_t p = 0;
            std::uint64_t q = 0;
            const int rc = key.datatype == SR_T_RATIONAL_PERIOD ? sr_parse_period(text.c_str(), &p, &q)
                                                                : sr_parse_voltage(text.c_str(), &p, &q);
            // The "t" format reads a 64-bit argument from the variable argument list, so p and q
            // must keep exactly that width. They are the numerator and denominator: 10ms is 10
            // over 1000.
            if (rc == SR_OK) return g_variant_new("(tt)", p, q);
            error = name + " " + text +
                    (key.datatype == SR_T_RATIONAL_PERIOD ? ": expected a time such as 10ms"
                                                          : ": expected a voltage such as 3.3V");
            return nullptr;
        }
        case SR_T_UINT64_RANGE:
        case SR_T_DOUBLE_RANGE:
            // A missing dash and an end that does not parse both fall through to the one error
            // below. "1k-2k" gives the pair 1000 and 2000.
            if (const auto range = splitRange(text)) {
                if (key.datatype == SR_T_UINT64_RANGE) {
                    const auto low = parseQuantity(range->first);
                    const auto high = parseQuantity(range->second);
                    if (low && high) return g_variant_new("(tt)", *low, *high);
                } else {
                    const auto low = parseDouble(range->first);
                    const auto high = parseDouble(range->second);
                    if (low && high) return g_variant_new("(dd)", *low, *high);
                }
            }
            error = name + " " + text + ": expected LOW-HIGH";
            return nullptr;
        default:
            error = name + " cannot be set from the command line";
            return nullptr;
    }
}

std::string listedValues(GVariant* listed) {
    if (g_variant_is_of_type(listed, G_VARIANT_TYPE_STRING_ARRAY)) {
        std::string text;
        gsize count = 0;
        // Only the array of pointers is newly allocated; the strings stay part of `listed`, hence
        // g_free and not g_strfreev.
        const gchar** names = g_variant_get_strv(listed, &count);
        for (gsize k = 0; k < count; ++k) {
            if (k > 0) text += ", ";
            text += names[k];
        }
        g_free(names);
        return text;
    }
    return takeText(g_variant_print(listed, FALSE));
}

// The match is exact, letter case included, and an empty string list refuses every string.
bool listAllows(GVariant* listed, GVariant* value) {
    if (!g_variant_is_of_type(listed, G_VARIANT_TYPE_STRING_ARRAY) ||
        !g_variant_is_of_type(value, G_VARIANT_TYPE_STRING))
        return true;
    const char* wanted = g_variant_get_string(value, nullptr);
    gsize count = 0;
    const gchar** names = g_variant_get_strv(listed, &count);
    bool found = false;
    for (gsize k = 0; k < count && !found; ++k) found = g_strcmp0(names[k], wanted) == 0;
    g_free(names);
    return found;
}

// A list takes precedence over a range, and a choice with neither allows every rate. Steps count
// from the lowest rate, not from zero: from 20000 in steps of 5000, 30000 passes and 32000 does
// not. The test against `lowest` comes first so that the subtraction cannot wrap.
bool RateChoice::allows(std::uint64_t hz) const {
    if (!listed.empty()) return std::find(listed.begin(), listed.end(), hz) != listed.end();
    if (step == 0) return true;
    return hz >= lowest && hz <= highest && (hz - lowest) % step == 0;
}

// Any failure or unexpected shape returns an empty RateChoice, whose known() is false and which
// allows every rate.
RateChoice ratesOf(const sr_dev_inst* device) {
    RateChoice rates;
    GVariant* raw = nullptr;
    if (sr_config_list(sr_dev_inst_driver_get(device), device, nullptr, SR_CONF_SAMPLERATE, &raw) != SR_OK ||
        raw == nullptr)
        return rates;
    const Variant dictionary(raw);
    // g_variant_lookup_value works on dictionaries only, so the type is tested before the lookups.
    if (!g_variant_is_of_type(raw, G_VARIANT_TYPE_VARDICT)) return rates;
    // The lookup gives null both for a missing key and for a value of another type; either way the
    // steps are tried next.
    if (const Variant list{g_variant_lookup_value(raw, "samplerates", G_VARIANT_TYPE("at"))}) {
        rates.listed = unsignedList(list.get());
    } else if (const Variant steps{g_variant_lookup_value(raw, "samplerate-steps", G_VARIANT_TYPE("at"))}) {
        const std::vector<std::uint64_t> range = unsignedList(steps.get());
        // The three entries are lowest, highest and step. A zero step means "no range" in
        // RateChoice, so it is not stored.
        if (range.size() == 3 && range[2] != 0) {
            rates.lowest = range[0];
            rates.highest = range[1];
            rates.step = range[2];
        }
    }
    return rates;
}

std::string rateText(std::uint64_t hz) {
    return takeText(sr_samplerate_string(hz));
}

// Looks at the range before the list, while allows() does the reverse; the two agree because
// ratesOf fills at most one of them.
std::string describeRates(const RateChoice& rates) {
    if (rates.step != 0)
        return rateText(rates.lowest) + " to " + rateText(rates.highest) + " in steps of " +
               rateText(rates.step);
    std::string text;
    for (const std::uint64_t hz : rates.listed) {
        if (!text.empty()) text += ", ";
        text += rateText(hz);
    }
    return text.empty() ? "not listed by the driver" : text;
}

}  // namespace korvalen::sigrok
