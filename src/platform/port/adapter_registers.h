#pragma once
// The three registers of a standard parallel adapter with a device wired to
// its eight input lines, as a model for ports that have no adapter (the
// simulated port, a logic analyzer). Bit i of `lines` is the level of the
// line of sample bit i, 1 for high.
//
//   base+0 data     written and read back as a latch. The device presents its
//                   next sample when data line 0 (the strobe) falls, that is
//                   when a write turns bit 0 from 1 to 0.
//   base+1 status   bits 4..7 carry lines 4..7 (SELECT, PAPER END, ACK, BUSY),
//                   BUSY inverted by the adapter; the ERROR bit (3) and bits
//                   0..2 read 1.
//   base+2 control  open collector: a control bit that drives its pin low
//                   reads low, a released pin reads the device's level.
//                   Bits 0, 1 and 3 (STROBE, AUTOFEED, SELECT IN) are inverted
//                   by the adapter, so writing 0 releases them; bit 2 (INIT)
//                   is not, so writing 1 releases it. Bits 4 and 5 read back
//                   as written, 6 and 7 read 1.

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

class AdapterRegisters {
public:
    explicit AdapterRegisters(std::uint16_t base) : base_(base) {}

    [[nodiscard]] std::uint8_t read(std::uint16_t address) const {
        switch (offsetOf(address)) {
            case kData:
                return data_;
            case kStatus:
                return simulatedStatus(lines_);
            case kControl:
                return simulatedControlReadBack(control_, lines_);
            default:
                return kNoRegister;
        }
    }

    // Writes a register; `nextLines()` gives the device's next sample when
    // the write lowers the strobe.
    template <class NextLines>
    void write(std::uint16_t address, std::uint8_t value, NextLines&& nextLines) {
        const std::uint16_t offset = offsetOf(address);
        if (offset == kData) {
            if ((data_ & ~value & 1u) != 0) lines_ = nextLines();
            data_ = value;
        } else if (offset == kControl) {
            control_ = value;
        }
    }

    [[nodiscard]] std::uint16_t base() const { return base_; }

private:
    static constexpr std::uint16_t kData = 0;
    static constexpr std::uint16_t kStatus = 1;
    static constexpr std::uint16_t kControl = 2;
    static constexpr std::uint8_t kNoRegister = 0xFF;  // what an undriven bus reads

    [[nodiscard]] std::uint16_t offsetOf(std::uint16_t address) const {
        return static_cast<std::uint16_t>(address - base_);
    }

    std::uint16_t base_;
    // As a PC leaves the port after start-up: strobe high, INIT high and
    // SELECT IN asserted; until the first strobe the device presents nothing
    // and the open inputs read high.
    std::uint8_t data_ = 0x01;
    std::uint8_t control_ = 0x0C;
    std::uint8_t lines_ = 0xFF;
};

}  // namespace korvalen
