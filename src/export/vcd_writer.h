#pragma once
// Value Change Dump: one wire per input line, named after its pin, and on
// request the whole sample as an 8-bit vector, with the capture's label in the
// header. Sample k of the export order is at time k / rate.

#include <cstdint>
#include <string>

namespace korvalen {

class OrderedCapture;

// libsigrok 0.5 (sigrok-cli, PulseView) stops reading a VCD at its first
// multi-bit value and imports nothing, without a word; so the vector is only
// written for the viewers that read it (GTKWave) when asked for.
enum class VcdVector {
    kLeftOut = 0,
    kIncluded = 1,
};

// A VCD counts time in a unit of 1, 10 or 100 s, ms, us, ns, ps or fs, and a
// reader such as libsigrok takes one sample per unit. This is the exponent e
// of the unit 10^e s (0 down to -15): the coarsest unit in which every sample
// time is a whole number of units, unless a coarser one still holds the
// period to better than 0.1 % (at least 500 units a sample, each time rounded
// to the nearest unit from its own index, so no error adds up). At 100 kHz it
// is -5, one unit of 10 us per sample; at a measured 187,342 Hz it is -8,
// 533.8 units of 10 ns.
[[nodiscard]] int vcdTimeExponent(std::uint64_t sampleRateHz);

// "10 us" for -5.
[[nodiscard]] std::string vcdTimescale(int exponent);

// The time of sample `position` in units of 10^exponent s.
[[nodiscard]] std::uint64_t vcdSampleTime(int position, std::uint64_t sampleRateHz, int exponent);

[[nodiscard]] std::string vcdFile(const OrderedCapture& capture, std::uint64_t sampleRateHz,
                                  VcdVector vector);

}  // namespace korvalen
