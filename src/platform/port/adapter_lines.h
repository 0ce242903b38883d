#pragma once
// What a standard parallel adapter shows in its registers for the levels of
// the eight input lines (bit i of `lines` is the line of sample bit i, 1 for
// high), so that a port model can answer the sampler's register reads:
//
//   status   bits 4..7 carry lines 4..7 (SELECT, PAPER END, ACK, BUSY), BUSY
//            inverted by the adapter; the ERROR bit (3) and bits 0..2 read 1.
//   control  open collector: a control bit that drives its pin low reads low,
//            a released pin reads the line's level. Bits 0, 1 and 3 (STROBE,
//            AUTOFEED, SELECT IN) are inverted by the adapter, so writing 0
//            releases them; bit 2 (INIT) is not, so writing 1 releases it.
//            Bits 4 and 5 read back as written, 6 and 7 read 1.

#include <cstdint>

namespace korvalen {

[[nodiscard]] constexpr std::uint8_t simulatedStatus(std::uint8_t lines) {
    return static_cast<std::uint8_t>(((lines & 0xF0u) ^ 0x80u) | 0x0Fu);
}

[[nodiscard]] constexpr std::uint8_t simulatedControlReadBack(std::uint8_t written, std::uint8_t lines) {
    constexpr unsigned kInverted = 0x0B;  // STROBE, AUTOFEED, SELECT IN
    constexpr unsigned kInit = 0x04;
    const unsigned invertedPins = lines & ~written & kInverted;  // a written 1 pulls the pin low
    const unsigned initPin = lines & written & kInit;            // a written 0 pulls the pin low
    return static_cast<std::uint8_t>((~invertedPins & kInverted) | initPin | (written & 0x30u) | 0xC0u);
}

}  // namespace korvalen
