#pragma once
// Why a port backend could not get at the port: the one table that turns the
// host's errno values into reasons a user can act on, and the one-line
// messages that the factory throws (std::runtime_error) or puts in its notice.

#include <string>
#include <string_view>

#include "platform/port/kernel_paths.h"

namespace korvalen {

enum class PortAccessStep {
    kIoPermission,    // ioperm for the three registers
    kOpenDevice,      // open /dev/parportN
    kClaimShared,     // PPCLAIM
    kClaimExclusive,  // PPEXCL then PPCLAIM
};

enum class PortAccessFailure {
    kNotPrivileged,     // direct I/O needs root or CAP_SYS_RAWIO
    kLockdown,          // kernel lockdown (Secure Boot) forbids direct I/O even to root
    kNoSuchDevice,      // no such node, or no port behind it
    kPermissionDenied,  // the node is there but not ours: group lp
    kBusy,              // another program holds the port
    kHeldByDriver,      // another driver (the printer driver lp) is registered on the port
    kOther,
};

// What the process may do, as far as it bears on ioperm's EPERM.
struct PrivilegeFacts {
    bool hasRawIo = false;
    bool lockdown = false;
};

[[nodiscard]] PortAccessFailure classifyPortAccessError(PortAccessStep step, int error, PrivilegeFacts facts);

// One line: the subject ("direct I/O at 0x378", "/dev/parport0"), the reason
// and what to do about it.
[[nodiscard]] std::string portAccessMessage(PortAccessFailure failure, std::string_view subject, int error);

// True when /sys/kernel/security/lockdown names a mode other than [none].
[[nodiscard]] bool lockdownActive(std::string_view lockdownText);

// True when the CapEff line of /proc/self/status holds CAP_SYS_RAWIO.
[[nodiscard]] bool hasRawIoCapability(std::string_view processStatusText);

[[nodiscard]] PrivilegeFacts readPrivilegeFacts(const KernelPaths& paths);

// Classifies the errno of a failed step and throws its message.
[[noreturn]] void throwPortAccessError(PortAccessStep step, int error, std::string_view subject,
                                       const KernelPaths& paths);

}  // namespace korvalen
