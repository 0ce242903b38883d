#pragma once
// An open ppdev node (/dev/parportN) with its port claimed. The ppdev
// backend reaches the registers through it; the direct backend holds one
// exclusively only so that no other driver (the printer driver lp) drives the
// port while it samples.

#include <filesystem>
#include <string>

#include "platform/port/kernel_paths.h"

namespace korvalen {

class ParportDevice {
public:
    enum class Claim { kShared, kExclusive };

    // Throws std::runtime_error with the reason (no such device, permission
    // denied, held by another driver, busy).
    ParportDevice(std::filesystem::path path, Claim claim, const KernelPaths& paths);
    ~ParportDevice();
    ParportDevice(const ParportDevice&) = delete;
    ParportDevice& operator=(const ParportDevice&) = delete;

    [[nodiscard]] int fd() const { return fd_; }
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    int fd_ = -1;
};

}  // namespace korvalen
