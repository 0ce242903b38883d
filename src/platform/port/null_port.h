#pragma once
// A port with nothing behind it: every read gives the same byte and writes
// go nowhere. The benchmarks use it to measure what a sample costs beyond
// its port accesses.

#include <cstdint>
#include <string>

#include "platform/port/port_io.h"

namespace korvalen {

class NullPort final : public PortIo {
public:
    explicit NullPort(std::uint8_t readValue = 0xFF) : readValue_(readValue) {}

    [[nodiscard]] std::uint8_t read(std::uint16_t) override { return readValue_; }
    void write(std::uint16_t, std::uint8_t) override {}
    [[nodiscard]] std::string describe() const override { return "null port"; }

private:
    std::uint8_t readValue_;
};

}  // namespace korvalen
