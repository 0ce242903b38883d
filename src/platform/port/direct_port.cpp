/*
 * Grants access to the port only after three gates in a fixed order: the base must be one the
 * kernel lists, ioperm must succeed, and an existing parport node must be claimed. Each gate
 * throws on failure, so a constructed object holds its permission until the destructor gives it
 * back.
 */
#include "platform/port/direct_port.h"

#include <sys/io.h>

#include <cerrno>
#include <stdexcept>

#include "platform/port/port_access_error.h"
#include "platform/port/port_address.h"

namespace korvalen {
namespace {

constexpr unsigned long kRegisterCount = 3;

}  // namespace

std::optional<std::string> directRefusal(std::uint16_t base, const std::vector<ListedParport>& listed) {
    if (base == 0) {
        return std::string(
            "direct I/O: no parallel port is known (base 0); name one with direct:ADDR or --port-base");
    }
    if (!parportNumberAt(base, listed)) {
        return "direct I/O at " + formatPortAddress(base) +
               ": the kernel lists no parallel port there (see /proc/ioports; is parport_pc loaded?)";
    }
    return std::nullopt;
}

DirectPort::DirectPort(std::uint16_t base, const KernelPaths& paths) : base_(base) {
    const std::vector<ListedParport> listed = listKernelParports(paths);
    if (auto refusal = directRefusal(base, listed)) throw std::runtime_error(*refusal);
    parportNumber_ = *parportNumberAt(base, listed);

    // Built before ioperm because string work may change errno, which the failure branch still has
    // to report.
    const std::string subject = "direct I/O at " + formatPortAddress(base);
    if (::ioperm(base, kRegisterCount, 1) != 0) {
        throwPortAccessError(PortAccessStep::kIoPermission, errno, subject, paths);
    }
    const std::filesystem::path node = paths.devices / ("parport" + std::to_string(parportNumber_));
    std::error_code error;
    if (std::filesystem::exists(node, error)) {
        try {
            claim_ = std::make_unique<ParportDevice>(node, ParportDevice::Claim::kExclusive, paths);
        } catch (const std::runtime_error& failure) {
            ::ioperm(base, kRegisterCount, 0);
            // The destructor does not run when a constructor throws, so the permission has to be
            // withdrawn here before the error leaves.
            throw std::runtime_error(subject + ": cannot hold the port exclusively: " + failure.what());
        }
    }
}

// The body runs before claim_ is destroyed, so I/O permission ends while the exclusive claim is
// still held.
DirectPort::~DirectPort() {
    ::ioperm(base_, kRegisterCount, 0);
}

std::string DirectPort::describe() const {
    return "direct I/O at " + formatPortAddress(base_) + " (parport" + std::to_string(parportNumber_) + ")";
}

}  // namespace korvalen
