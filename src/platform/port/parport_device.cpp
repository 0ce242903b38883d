/*
 * The constructor opens the node and claims its port, so an object that exists holds both until
 * the destructor releases the claim and closes the descriptor.
 */
#include "platform/port/parport_device.h"

#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/port/port_access_error.h"

namespace korvalen {

ParportDevice::ParportDevice(std::filesystem::path path, Claim claim, const KernelPaths& paths)
    : path_(std::move(path)) {
    fd_ = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
    if (fd_ < 0) throwPortAccessError(PortAccessStep::kOpenDevice, errno, path_.string(), paths);
    const PortAccessStep step =
        claim == Claim::kExclusive ? PortAccessStep::kClaimExclusive : PortAccessStep::kClaimShared;
    if ((claim == Claim::kExclusive && ::ioctl(fd_, PPEXCL) != 0) || ::ioctl(fd_, PPCLAIM) != 0) {
        // close may overwrite errno, so the claim's error is saved before it; a constructor that
        // throws gets no destructor call, hence the close here.
        const int error = errno;
        ::close(fd_);
        throwPortAccessError(step, error, path_.string(), paths);
    }
}

ParportDevice::~ParportDevice() {
    ::ioctl(fd_, PPRELEASE);
    ::close(fd_);
}

}  // namespace korvalen
