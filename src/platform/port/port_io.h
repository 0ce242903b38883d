#pragma once
// Processor I/O-port access to the parallel port, behind one small interface.
// Each backend is a `final` class whose read/write are cheap enough to inline;
// capture loops select the concrete backend once per command (see
// port_dispatch.h) so that a sample costs no more than its five port accesses.

#include <cstdint>
#include <string>

namespace korvalen {

class PortIo {
public:
    virtual ~PortIo() = default;
    [[nodiscard]] virtual std::uint8_t read(std::uint16_t address) = 0;
    virtual void write(std::uint16_t address, std::uint8_t value) = 0;
    // One line for messages: which backend and which port ("ppdev /dev/parport0").
    [[nodiscard]] virtual std::string describe() const = 0;
};

}  // namespace korvalen
