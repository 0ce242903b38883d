#pragma once
// A port with nothing behind it: every read gives the same byte and writes
// go nowhere. The benchmarks use it to measure what a sample costs beyond
// its port accesses. Each access is an empty asm statement, opaque to the
// optimiser like a real in/out instruction, so that a capture loop on this
// port is not folded into a fill of constants.

#include <cstdint>
#include <string>

#include "platform/port/port_io.h"

namespace korvalen {

class NullPort final : public PortIo {
public:
    explicit NullPort(std::uint8_t readValue = 0xFF) : readValue_(readValue) {}

    [[nodiscard]] std::uint8_t read(std::uint16_t) override {
        std::uint8_t value = readValue_;
        asm volatile("" : "+r"(value));
        return value;
    }
    void write(std::uint16_t, std::uint8_t value) override { asm volatile("" : : "r"(value)); }
    [[nodiscard]] std::string describe() const override { return "null port"; }

private:
    std::uint8_t readValue_;
};

}  // namespace korvalen
