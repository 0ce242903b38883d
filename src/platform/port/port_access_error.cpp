/*
 * Turns the errno of a failed step into an exception whose text gives a reason and, for most
 * reasons, a remedy. throwPortAccessError gathers the privilege facts where they matter,
 * classifyPortAccessError picks a reason from step, errno and facts, and portAccessMessage words
 * it. The classifier and the two text parsers work on their arguments alone; the kernel's files
 * are read in readText.
 */
#include "platform/port/port_access_error.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace korvalen {
namespace {

constexpr int kCapSysRawIo = 17;

std::string readText(const std::filesystem::path& path) {
    // A file that cannot be opened yields an empty string, which both parsers answer with false;
    // an EPERM from ioperm is then put down to missing privilege.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

PortAccessFailure classifyPortAccessError(PortAccessStep step, int error, PrivilegeFacts facts) {
    if (step == PortAccessStep::kIoPermission) {
        // Of ioperm's errors only EPERM is about rights; the others go on to the plain strerror
        // text.
        if (error != EPERM) return PortAccessFailure::kOther;
        // With the capability in hand only lockdown refuses ioperm; when
        // securityfs is not mounted the lockdown file cannot say so itself.
        if (facts.lockdown || facts.hasRawIo) return PortAccessFailure::kLockdown;
        return PortAccessFailure::kNotPrivileged;
    }
    switch (error) {
        case ENOENT:
        case ENODEV:
            return PortAccessFailure::kNoSuchDevice;
        case ENXIO:
            // ppdev finds the port only at the claim; an exclusive claim also
            // fails so when another driver is registered on a port that exists.
            return step == PortAccessStep::kClaimExclusive ? PortAccessFailure::kHeldByDriver
                                                           : PortAccessFailure::kNoSuchDevice;
        case EACCES:
        case EPERM:
            return PortAccessFailure::kPermissionDenied;
        case EBUSY:
            return PortAccessFailure::kBusy;
        default:
            return PortAccessFailure::kOther;
    }
}

std::string portAccessMessage(PortAccessFailure failure, std::string_view subject, int error) {
    std::string message(subject);
    switch (failure) {
        case PortAccessFailure::kNotPrivileged:
            return message + ": not root and no CAP_SYS_RAWIO (run as root, or use --port ppdev)";
        case PortAccessFailure::kLockdown:
            return message + ": forbidden by kernel lockdown (Secure Boot), even to root (use --port ppdev)";
        case PortAccessFailure::kNoSuchDevice:
            return message + ": no such device (is the ppdev module loaded?)";
        case PortAccessFailure::kPermissionDenied:
            return message + ": permission denied (add the user to group lp and log in again)";
        case PortAccessFailure::kBusy:
            return message + ": in use by another program";
        case PortAccessFailure::kHeldByDriver:
            return message + ": another driver uses the port (unload the printer driver: modprobe -r lp)";
        case PortAccessFailure::kOther:
            break;
    }
    return message + ": " + std::strerror(error);
}

bool lockdownActive(std::string_view lockdownText) {
    const std::size_t open = lockdownText.find('[');
    // When there is no '[', open is npos, and a search from there finds nothing either, so one
    // test covers both. In "none [integrity] confidentiality" open is 5 and close 15, so the nine
    // characters from 6, "integrity", are compared and the answer is true.
    const std::size_t close = lockdownText.find(']', open);
    if (open == std::string_view::npos || close == std::string_view::npos) return false;
    return lockdownText.substr(open + 1, close - open - 1) != "none";
}

bool hasRawIoCapability(std::string_view processStatusText) {
    constexpr std::string_view kKey = "CapEff:";
    const std::size_t at = processStatusText.find(kKey);
    if (at == std::string_view::npos) return false;
    std::string_view digits = processStatusText.substr(at + kKey.size());
    while (!digits.empty() && (digits.front() == ' ' || digits.front() == '\t')) digits.remove_prefix(1);
    std::uint64_t mask = 0;
    // The mask is hexadecimal without a prefix. Parsing stops at the newline after it, so the
    // status lines that follow are no error.
    const auto [end, parseError] = std::from_chars(digits.data(), digits.data() + digits.size(), mask, 16);
    if (parseError != std::errc{}) return false;
    // The shift binds tighter than the &, so this tests bit 17 alone: a mask of 20000 (hex) gives
    // true, 10000 gives false.
    return (mask >> kCapSysRawIo & 1u) != 0;
}

PrivilegeFacts readPrivilegeFacts(const KernelPaths& paths) {
    return {.hasRawIo = hasRawIoCapability(readText(paths.processStatus)),
            .lockdown = lockdownActive(readText(paths.lockdown))};
}

void throwPortAccessError(PortAccessStep step, int error, std::string_view subject,
                          const KernelPaths& paths) {
    // The classifier looks at the facts for the ioperm step alone, so for the other steps the
    // files stay unread and the defaults are passed.
    const PrivilegeFacts facts =
        step == PortAccessStep::kIoPermission ? readPrivilegeFacts(paths) : PrivilegeFacts{};
    throw std::runtime_error(portAccessMessage(classifyPortAccessError(step, error, facts), subject, error));
}

}  // namespace korvalen
