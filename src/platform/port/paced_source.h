#pragma once
// A simulated port at a real port's speed: `sim:SOURCE@RATE` hands the
// device's levels to the registers no faster than RATE samples a second, as
// a port on a given bus does, by waiting on the clock at each falling strobe.
//
// The samples keep to a schedule of one every 1/RATE. A port on a bus makes
// up for nothing: a sample the loop comes to late is taken late, and the
// ones after it follow at the bus's pace. So here too a stall of the loop
// (pre-empted, or its process stopped) starts the schedule again from the
// moment it ends, and the capture shows it as a gap.
//
// Except for the smallest: a sample late by less than 40 us is made up for
// by the next ones coming at the loop's own speed. Those are the machine's
// own interrupts (the timer tick, a host's exits), which on a virtual
// machine reach a busy loop about a thousand times a second for 10 to 30 us
// each; without forgiving them a port paced to 100 kS/s measured 2.5 to
// 3.5 % slow on an idle CPU, a real port's bus cycles being immune to them.
// The gap figure does not see them either: every block of 128 samples at
// 100 kS/s holds one or two, so they are its noise, not a stall.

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
