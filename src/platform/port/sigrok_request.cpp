/*
 * Parses the text after "sigrok:" into a SigrokRequest. parseSigrokRequest settles the empty and
 * listing forms first, then splits off and checks the driver name, and hands the rest to
 * parseOptions, which walks the comma items in order. Malformed text ends in
 * std::invalid_argument, so no half-filled request is returned.
 */
#include "platform/port/sigrok_request.h"

#include <algorithm>
#include <stdexcept>

namespace korvalen {
namespace {

constexpr std::string_view kListing = "?";

// libsigrok's driver names are lower case letters, digits and hyphens.
bool isDriverName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    });
}

std::vector<SigrokOption> parseOptions(std::string_view text) {
    std::vector<SigrokOption> options;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        // For the last item `comma` is npos, and the oversized count is cut by substr to the end
        // of the text.
        const std::string_view item = text.substr(start, comma - start);
        const std::size_t equals = item.find('=');
        if (equals == std::string_view::npos) {
            // A continuation needs an option before it and some text of its own, so "D0,a=1",
            // "a=1,,b=2" and a trailing comma are all refused.
            if (options.empty() || item.empty())
                throw std::invalid_argument("expected KEY=VALUE, found '" + std::string(item) + "'");
            options.back().value += ',';
            options.back().value += item;
        } else {
            const std::string key(item.substr(0, equals));
            // Only the first "=" splits, so a value may itself contain one: "a=b=c" gives the
            // value "b=c".
            const std::string value(item.substr(equals + 1));
            if (key.empty())
                throw std::invalid_argument("an option without a name: '" + std::string(item) + "'");
            if (value.empty()) throw std::invalid_argument("option " + key + " has no value");
            if (std::any_of(options.begin(), options.end(),
                            [&](const SigrokOption& option) { return option.key == key; }))
                throw std::invalid_argument("option " + key + " is given twice");
            options.push_back({key, value});
        }
        if (comma == std::string_view::npos) return options;
        start = comma + 1;
    }
}

}  // namespace

SigrokRequest parseSigrokRequest(std::string_view text) {
    SigrokRequest request;
    if (text.empty()) return request;
    // Must come before the driver check, which would refuse "?" as a name.
    if (text == kListing) {
        request.listing = true;
        return request;
    }
    const std::size_t colon = text.find(':');
    request.driver = std::string(text.substr(0, colon));
    if (!isDriverName(request.driver))
        throw std::invalid_argument("'" + request.driver +
                                    "' is not a libsigrok driver name (such as fx2lafw or demo)");
    if (colon == std::string_view::npos) return request;
    const std::string_view rest = text.substr(colon + 1);
    if (rest == kListing) {
        request.listing = true;
    } else if (rest.empty()) {
        throw std::invalid_argument("expected KEY=VALUE,... or ? after sigrok:" + request.driver + ":");
    } else {
        request.options = parseOptions(rest);
    }
    return request;
}

}  // namespace korvalen
