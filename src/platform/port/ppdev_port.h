#pragma once
// The parallel port through the kernel's ppdev driver (/dev/parportN, for
// members of group lp). Every register access is an ioctl.
//
// PPRCONTROL returns the kernel's copy of the last control byte written, not
// the pins, so the control lines cannot be read as inputs: the low four bits
// of every sample read 1, as on a port with actively driven control outputs.
// Only the four status lines carry the signal.

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/port/kernel_paths.h"
#include "platform/port/parport_device.h"
#include "platform/port/port_io.h"

namespace korvalen {

class PpdevPort final : public PortIo {
public:
    // The port answers at base..base+2, whatever the base: ppdev itself needs
    // none. Throws std::runtime_error when the node cannot be opened or claimed.
    PpdevPort(std::filesystem::path device, std::uint16_t base, const KernelPaths& paths);

    // A failing ioctl raises Device I/O error (57).
    [[nodiscard]] std::uint8_t read(std::uint16_t address) override;
    void write(std::uint16_t address, std::uint8_t value) override;
    [[nodiscard]] std::string describe() const override;

private:
    ParportDevice device_;
    std::uint16_t base_;
};

}  // namespace korvalen
