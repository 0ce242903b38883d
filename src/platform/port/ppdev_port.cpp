/*
 * Maps register addresses relative to the base onto ppdev ioctls, one system call for each access
 * to a register it knows. The kernel refuses these calls on an unclaimed port, so device_ keeps
 * its claim for the life of the object.
 */
#include "platform/port/ppdev_port.h"

#include <linux/ppdev.h>
#include <sys/ioctl.h>

#include "platform/errors.h"
#include "platform/port/port_address.h"

namespace korvalen {
namespace {

constexpr std::uint8_t kNoRegister = 0xFF;

template <class Value>
void portIoctl(int fd, unsigned long request, Value* value) {
    // Any failed call becomes the same device I/O error, whatever errno says.
    if (::ioctl(fd, request, value) != 0) throw SystemError{errc::kDeviceIoError};
}

}  // namespace

PpdevPort::PpdevPort(std::filesystem::path device, std::uint16_t base, const KernelPaths& paths)
    : device_(std::move(device), ParportDevice::Claim::kShared, paths), base_(base) {}

std::uint8_t PpdevPort::read(std::uint16_t address) {
    unsigned char value = kNoRegister;
    // The offset wraps at 16 bits: with base 0x378, 0x379 gives 1, the status register, and 0x377
    // gives 0xFFFF, which matches no case and reads as 0xFF without a system call.
    switch (static_cast<std::uint16_t>(address - base_)) {
        case 0:
            portIoctl(device_.fd(), PPRDATA, &value);
            break;
        case 1:
            portIoctl(device_.fd(), PPRSTATUS, &value);
            break;
        case 2:
            portIoctl(device_.fd(), PPRCONTROL, &value);
            break;
        default:
            break;
    }
    return value;
}

void PpdevPort::write(std::uint16_t address, std::uint8_t value) {
    unsigned char byte = value;
    switch (static_cast<std::uint16_t>(address - base_)) {
        case 0:
            portIoctl(device_.fd(), PPWDATA, &byte);
            break;
        case 2:
            portIoctl(device_.fd(), PPWCONTROL, &byte);
            break;
        default:  // the status register cannot be written
            break;
    }
}

std::string PpdevPort::describe() const {
    return "ppdev " + device_.path().string() + " at " + formatPortAddress(base_);
}

}  // namespace korvalen
