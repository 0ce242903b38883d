#pragma once
// A model of a standard parallel port's three registers (adapter_registers.h)
// with a device wired to its eight input lines, for machines without a port.
// Register accesses are a few arithmetic operations; the line source is asked
// once per sample, at the falling strobe.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/port/adapter_registers.h"
#include "platform/port/line_source.h"
#include "platform/port/port_io.h"

namespace korvalen {

class SimulatedPort final : public PortIo {
public:
    SimulatedPort(std::uint16_t base, std::unique_ptr<LineSource> source);

    [[nodiscard]] std::uint8_t read(std::uint16_t address) override { return registers_.read(address); }

    void write(std::uint16_t address, std::uint8_t value) override {
        registers_.write(address, value, [this] { return source_->next(); });
    }

    [[nodiscard]] std::string describe() const override;

private:
    AdapterRegisters registers_;
    std::unique_ptr<LineSource> source_;
};

}  // namespace korvalen
