#pragma once
// A simulated port at a real port's speed: `sim:SOURCE@RATE` hands the
// device's levels to the registers no faster than RATE samples a second, as
// a port on a given bus does, by waiting on the clock at each falling strobe.
//
// The samples keep to a schedule of one every 1/RATE. A sample that comes
// late by less than a millisecond (an interrupt, a virtual machine's host
// taking the CPU for a moment) is made up for by the next ones coming at the
// loop's own speed, so that the mean rate is the one asked for; a longer
// stall (the loop pre-empted) starts the schedule again from then, and the
// capture shows it as a gap.

#include <memory>
#include <string_view>

#include "platform/port/line_source.h"

namespace korvalen {

inline constexpr double kSlowestPacedRateHz = 1;
inline constexpr double kFastestPacedRateHz = 100e6;

// "100000", "150k", "1M", "2.5k": plain Hz or with a k or M suffix. Throws
// std::invalid_argument with a one-line message for anything else, or a rate
// outside kSlowestPacedRateHz..kFastestPacedRateHz.
[[nodiscard]] double parseSampleRate(std::string_view text);

[[nodiscard]] std::unique_ptr<LineSource> pacedSource(std::unique_ptr<LineSource> source, double rateHz);

}  // namespace korvalen
