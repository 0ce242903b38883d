#pragma once
// Setting values as typed on the command line, turned into the GVariant of
// the key's own datatype. libsigrok 0.5.2 does not check the type of a value
// it is given (a string for samplerate trips a GLib assertion), nor does every
// driver check a rate against its own list, so both are done here.

#include <glib.h>
#include <libsigrok/libsigrok.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvalen::sigrok {

// A whole quantity with an optional fraction and an optional k, M or G (any
// case, as sigrok writes "1m" for 1 MHz) and "Hz": "200k", "1.5 MHz",
// "24000000". A fraction that leaves no whole number is refused, and so is
// anything else that is not such a number.
[[nodiscard]] std::optional<std::uint64_t> parseQuantity(std::string_view text);

// A new value (a floating reference) for the key, or nullptr with the
// reason in `error`.
[[nodiscard]] GVariant* valueFor(const sr_key_info& key, const std::string& text, std::string& error);

// The values a LIST gives, as text for a message ("sigrok, random, ...").
[[nodiscard]] std::string listedValues(GVariant* listed);
// Whether a string value is among those of an "as" list (true when the
// list is of another kind, which the driver then checks itself).
[[nodiscard]] bool listAllows(GVariant* listed, GVariant* value);

// The rates a device offers: a list, or a range with a step.
struct RateChoice {
    std::vector<std::uint64_t> listed;
    std::uint64_t lowest = 0;
    std::uint64_t highest = 0;
    std::uint64_t step = 0;  // 0: no range
    [[nodiscard]] bool known() const { return !listed.empty() || step != 0; }
    [[nodiscard]] bool allows(std::uint64_t hz) const;
};
[[nodiscard]] RateChoice ratesOf(const sr_dev_inst* device);
// "20 kHz, 25 kHz, ..., 24 MHz" or "1 Hz to 1 GHz in steps of 1 Hz".
[[nodiscard]] std::string describeRates(const RateChoice& rates);
[[nodiscard]] std::string rateText(std::uint64_t hz);

}  // namespace korvalen::sigrok
