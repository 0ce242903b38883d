#pragma once
// The demo source: a lively waveform round the mid level 125, broken once
// every kDemoPeriod samples by a quiet stretch that stays within 1 of 125.
// The automatic capture scores blocks of 640 slots against the level 125, so
// a capture that holds a quiet stretch qualifies for a save and the others
// do not: with the default check number it saves about one capture in three.

#include <cstdint>
#include <memory>

#include "platform/port/line_source.h"

namespace korvalen {

inline constexpr std::uint64_t kDemoPeriod = 39'400;
inline constexpr std::uint64_t kDemoQuietStart = 20'000;
// Twice a block and more, so that every quiet stretch holds a whole block
// wherever the blocks happen to fall.
inline constexpr std::uint64_t kDemoQuietLength = 1'600;

// The levels of the sample taken as number n (from 0) since the source was made.
[[nodiscard]] std::uint8_t demoLevel(std::uint64_t n);

[[nodiscard]] std::unique_ptr<LineSource> makeDemoSource();

}  // namespace korvalen
