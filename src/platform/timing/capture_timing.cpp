/*
 * Checks a capture's figures and turns them into text for people and for JSON. timingSummary joins
 * the rounded forms from groupedNumber, rateText and durationText, while timingJson keeps whole
 * nanoseconds and takes the start time from isoTimeText, whose form parseIsoTime reads back. The
 * formatting functions don't call isPlausibleTiming, so a caller that needs checked figures asks
 * it first.
 */
#include "platform/timing/capture_timing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace korvalen {

namespace {

constexpr double kLargestRateMismatch = 0.01;

// However long the number comes out: nothing is cut.
template <class... Values>
[[nodiscard]] std::string printed(const char* format, Values... values) {
    // The first pass only measures. The second also writes a NUL, hence the extra character that
    // pop_back then drops.
    const int length = std::snprintf(nullptr, 0, format, values...);
    if (length <= 0) return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, values...);
    text.pop_back();
    return text;
}

// On failure `value` may hold the digits read so far, so callers use it only after true.
[[nodiscard]] bool digitsAt(std::string_view text, std::size_t at, std::size_t count, int& value) {
    if (at + count > text.size()) return false;
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

}  // namespace

bool isPlausibleTiming(const CaptureTiming& timing) {
    if (timing.samples < 1 || timing.samples > kMostTimedSamples) return false;
    // Written as a negated range so that a NaN rate, which fails every comparison, is refused too.
    if (!(timing.rateHz > 0 && timing.rateHz <= kFastestCaptureRateHz) || timing.elapsedNs <= 0) return false;
    if (timing.largestGapNs && (*timing.largestGapNs < 0 || *timing.largestGapNs > timing.elapsedNs)) {
        return false;
    }
    // 1,000 samples at 100 kHz over 10,000,000 ns give 1,000 here; anything from 990 to 1,010
    // would pass.
    const double samplesAtRate = timing.rateHz * static_cast<double>(timing.elapsedNs) / kNsPerSecond;
    const auto samples = static_cast<double>(timing.samples);
    return std::abs(samplesAtRate - samples) <= kLargestRateMismatch * samples;
}

std::string isoTimeText(const LocalTime& time) {
    return printed("%04d-%02d-%02dT%02d:%02d:%02d.%06d", time.year, time.month, time.day, time.hour,
                   time.minute, time.second, time.microsecond);
}

bool parseIsoTime(std::string_view text, LocalTime& out) {
    // YYYY-MM-DDTHH:MM:SS.ffffff, every character in its place.
    constexpr std::string_view kShape = "0000-00-00T00:00:00.000000";
    if (text.size() != kShape.size()) return false;
    // Settles the separators only; the digit places are left to digitsAt.
    for (std::size_t i = 0; i < kShape.size(); ++i) {
        if (kShape[i] != '0' && text[i] != kShape[i]) return false;
    }
    // Filled apart from `out`, which stays untouched when parsing fails.
    LocalTime t;
    if (!digitsAt(text, 0, 4, t.year) || !digitsAt(text, 5, 2, t.month) || !digitsAt(text, 8, 2, t.day) ||
        !digitsAt(text, 11, 2, t.hour) || !digitsAt(text, 14, 2, t.minute) ||
        !digitsAt(text, 17, 2, t.second) || !digitsAt(text, 20, 6, t.microsecond)) {
        return false;
    }
    // Second 60 is let through for a leap second.
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 ||
        t.second > 60) {
        return false;
    }
    out = t;
    return true;
}

std::string groupedNumber(std::uint64_t value) {
    std::string digits = std::to_string(value);
    // Works from the right, so earlier commas don't shift later places: 1234567 becomes 1234,567,
    // then 1,234,567. The index is signed because it ends at zero or below.
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3) digits.insert(at, ",");
    return digits;
}

std::string rateText(double rateHz) {
    if (rateHz >= 1e6) return printed("%.2f %s", rateHz / 1e6, "MS/s");
    if (rateHz >= 1e3) return printed("%.1f %s", rateHz / 1e3, "kS/s");
    return printed("%.1f %s", rateHz, "S/s");
}

std::string durationText(std::int64_t ns) {
    const auto value = static_cast<double>(ns);
    if (value >= kNsPerSecond) return printed("%.1f %s", value / kNsPerSecond, "s");
    if (value >= kNsPerMillisecond) return printed("%.1f %s", value / kNsPerMillisecond, "ms");
    // A negative length counts as 0, since the cast to unsigned would make it huge.
    return groupedNumber(static_cast<std::uint64_t>(std::llround(std::max(0.0, value) / kNsPerMicrosecond))) +
           " \xC2\xB5s";
}

std::string timingSummary(const CaptureTiming& timing) {
    return groupedNumber(timing.samples) + (timing.samples == 1 ? " sample at " : " samples at ") +
           rateText(timing.rateHz) + ", largest gap " +
           (timing.largestGapNs ? durationText(*timing.largestGapNs) : "unknown");
}

std::string timingJson(const std::optional<CaptureTiming>& timing) {
    if (!timing) return "null";
    const std::string gap = timing->largestGapNs ? std::to_string(*timing->largestGapNs) : "null";
    return "{\"samples\": " + std::to_string(timing->samples) +
           ", \"rate_hz\": " + printed("%.3f", timing->rateHz) + ", \"largest_gap_ns\": " + gap +
           ", \"started\": \"" + isoTimeText(timing->started) +
           "\", \"elapsed_ns\": " + std::to_string(timing->elapsedNs) + "}";
}

}  // namespace korvalen
