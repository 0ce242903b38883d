/*
 * Builds window titles from small pieces, a buffer's slot range and the sampling step, which
 * programTitle finally wraps. Both titles share the same helpers, so a change of wording reaches
 * the trace and compare views alike.
 */
#include "display/view_title.h"

#include "shell/status_title.h"

namespace korvalen {

namespace {

constexpr std::string_view kEnDash = "\xE2\x80\x93";

// Meant for the steps 2 to 5; 1 would come out as "1th", so columnRateText handles it before
// calling.
[[nodiscard]] std::string ordinal(int number) {
    switch (number) {
        case 2:
            return "2nd";
        case 3:
            return "3rd";
        default:
            return std::to_string(number) + "th";
    }
}

}  // namespace

std::string columnRateText(float rate) {
    // The cast drops any fraction, so 2.9 reads as every 2nd sample.
    const int step = static_cast<int>(rate);
    return step <= 1 ? "every sample" : "every " + ordinal(step) + " sample";
}

std::string pageText(int bufferNumber, const PageSlots& slots) {
    std::string text = "buffer " + std::to_string(bufferNumber);
    text += kTitleSeparator;
    text += "slots " + std::to_string(slots.first);
    text += kEnDash;
    text += std::to_string(slots.last);
    return text;
}

std::string traceViewTitle(int bufferNumber, const PageSlots& slots, float rate) {
    std::string detail = pageText(bufferNumber, slots);
    detail += kTitleSeparator;
    detail += columnRateText(rate);
    return programTitle(detail);
}

std::string compareViewTitle(const PageSlots& upper, const std::optional<PageSlots>& lower, float rate) {
    std::string detail = "upper: " + pageText(1, upper);
    detail += kTitleSeparator;
    // Without a lower page there are no slots to name, so fixed text is used.
    if (lower) {
        detail += "lower: " + pageText(2, *lower);
    } else {
        detail += "lower: buffer 2";
        detail += kTitleSeparator;
        detail += "not shown yet";
    }
    detail += kTitleSeparator;
    detail += columnRateText(rate);
    return programTitle(detail);
}

}  // namespace korvalen
