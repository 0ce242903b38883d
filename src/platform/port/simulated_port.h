#pragma once
// A model of a standard parallel port's three registers with a device wired
// to its eight input lines, for machines without a port.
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
//
// Register accesses are a few arithmetic operations; the line source is asked
// once per sample, at the falling strobe.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/port/adapter_lines.h"
#include "platform/port/line_source.h"
#include "platform/port/port_io.h"

namespace korvalen {

class SimulatedPort final : public PortIo {
public:
    SimulatedPort(std::uint16_t base, std::unique_ptr<LineSource> source);

    [[nodiscard]] std::uint8_t read(std::uint16_t address) override {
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

    void write(std::uint16_t address, std::uint8_t value) override {
        const std::uint16_t offset = offsetOf(address);
        if (offset == kData) {
            if ((data_ & ~value & 1u) != 0) lines_ = source_->next();
            data_ = value;
        } else if (offset == kControl) {
            control_ = value;
        }
    }

    [[nodiscard]] std::string describe() const override;

private:
    static constexpr std::uint16_t kData = 0;
    static constexpr std::uint16_t kStatus = 1;
    static constexpr std::uint16_t kControl = 2;
    static constexpr std::uint8_t kNoRegister = 0xFF;  // what an undriven bus reads

    [[nodiscard]] std::uint16_t offsetOf(std::uint16_t address) const {
        return static_cast<std::uint16_t>(address - base_);
    }

    std::uint16_t base_;
    std::unique_ptr<LineSource> source_;
    // As a PC leaves the port after start-up: strobe high, INIT high and
    // SELECT IN asserted; until the first strobe the device presents nothing
    // and the open inputs read high.
    std::uint8_t data_ = 0x01;
    std::uint8_t control_ = 0x0C;
    std::uint8_t lines_ = 0xFF;
};

}  // namespace korvalen
