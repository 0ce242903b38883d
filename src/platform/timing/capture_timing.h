#pragma once
// What a capture knows of its own time: when it started, how many samples
// the buffer holds of it, how long they took, the mean rate, and the largest
// gap, the longest stretch between two neighbouring samples beyond the
// typical one (the loop pre-empted by the kernel, or a device's samples
// missed). The capture file itself has no room for any of it; the timing
// travels beside it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/timing/nanoseconds.h"

namespace korvalen {

struct CaptureTiming {
    LocalTime started;           // the wall clock at the first sample, to the microsecond
    std::uint64_t samples = 0;   // samples in the buffer that the figures cover
    std::int64_t elapsedNs = 0;  // from the first of them to the end of the last
    double rateHz = 0;           // samples / elapsed, or a device's own rate
    // Unknown when the capture was too short to tell a stall from its typical
    // period, or its clock could not be trusted over it.
    std::optional<std::int64_t> largestGapNs;
    friend bool operator==(const CaptureTiming&, const CaptureTiming&) = default;
};

// A buffer holds at most this many samples of a capture.
inline constexpr std::uint64_t kMostTimedSamples = 12'800;
// No port or device delivers samples faster; a timing beyond it is not a capture's.
inline constexpr double kFastestCaptureRateHz = 1e9;

// Whether the figures are ones a capture can have: 1 to 12,800 samples, a
// rate above 0 and at most kFastestCaptureRateHz that agrees with the samples
// over the elapsed time within 1 %, a gap no longer than the capture.
[[nodiscard]] bool isPlausibleTiming(const CaptureTiming& timing);

// "YYYY-MM-DDTHH:MM:SS.ffffff".
[[nodiscard]] std::string isoTimeText(const LocalTime& time);
// Parses isoTimeText's form back; false when malformed or out of range.
[[nodiscard]] bool parseIsoTime(std::string_view text, LocalTime& out);

// "12,800"
[[nodiscard]] std::string groupedNumber(std::uint64_t value);
// "187.4 kS/s", "1.25 MS/s", "30.0 S/s"
[[nodiscard]] std::string rateText(double rateHz);
// "41 µs", "5.0 ms", "2.5 s"
[[nodiscard]] std::string durationText(std::int64_t ns);
// "12,800 samples at 187.4 kS/s, largest gap 41 µs" ("largest gap unknown")
[[nodiscard]] std::string timingSummary(const CaptureTiming& timing);
// {"samples": N, "rate_hz": R, "largest_gap_ns": G, "started": "...", "elapsed_ns": E}, or null;
// G is null when the gap is unknown.
[[nodiscard]] std::string timingJson(const std::optional<CaptureTiming>& timing);

}  // namespace korvalen
