#pragma once
// Nanoseconds to the larger units the figures are given in. Whole numbers,
// exact in integer and in double arithmetic alike.

#include <cstdint>

namespace korvalen {

inline constexpr std::int64_t kNsPerMicrosecond = 1'000;
inline constexpr std::int64_t kNsPerMillisecond = 1'000'000;
inline constexpr std::int64_t kNsPerSecond = 1'000'000'000;

}  // namespace korvalen
