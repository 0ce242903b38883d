#pragma once
// Direct processor I/O to a parallel port: inb/outb on its three registers
// (base+0 data, base+1 status, base+2 control). This is the only backend
// through which the control lines read as inputs, because the standard
// adapter's control outputs are open collector and the read-back shows the
// pins themselves.
//
// x86 Linux. ioperm grants the process the three addresses and no others;
// read/write also ignore any other address, so nothing but the parallel port
// is ever touched. The accesses are inline so that the capture loops pay only
// for the bus cycles.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/port/firmware_record.h"
#include "platform/port/kernel_paths.h"
#include "platform/port/parport_device.h"
#include "platform/port/port_io.h"

namespace korvalen {

namespace x86 {
inline std::uint8_t inb(std::uint16_t address) {
    std::uint8_t value;
    __asm__ __volatile__("inb %w1, %b0" : "=a"(value) : "Nd"(address));
    return value;
}
inline void outb(std::uint16_t address, std::uint8_t value) {
    __asm__ __volatile__("outb %b0, %w1" : : "a"(value), "Nd"(address));
}
}  // namespace x86

// Why the direct backend must not touch a base (a base of 0: no port known;
// one the kernel does not list as a parallel port), or nothing when it may.
[[nodiscard]] std::optional<std::string> directRefusal(std::uint16_t base,
                                                       const std::vector<ListedParport>& listed);

class DirectPort final : public PortIo {
public:
    // Refuses a base that directRefusal refuses, claims /dev/parportN
    // exclusively where the node exists, and asks for I/O permission; every
    // failure throws std::runtime_error with its reason. Nothing is read or
    // written on the port here.
    DirectPort(std::uint16_t base, const KernelPaths& paths);
    ~DirectPort() override;
    DirectPort(const DirectPort&) = delete;
    DirectPort& operator=(const DirectPort&) = delete;

    [[nodiscard]] std::uint8_t read(std::uint16_t address) override {
        return isRegister(address) ? x86::inb(address) : kNoRegister;
    }
    void write(std::uint16_t address, std::uint8_t value) override {
        if (isRegister(address)) x86::outb(address, value);
    }
    [[nodiscard]] std::string describe() const override;

    [[nodiscard]] std::uint16_t base() const { return base_; }

private:
    static constexpr std::uint8_t kNoRegister = 0xFF;  // what an undriven bus reads
    [[nodiscard]] bool isRegister(std::uint16_t address) const {
        return static_cast<std::uint16_t>(address - base_) <= 2;
    }

    std::uint16_t base_;
    int parportNumber_ = 0;
    std::unique_ptr<ParportDevice> claim_;
};

}  // namespace korvalen
