#pragma once
// Where the kernel keeps what the port backends need to know about the
// machine's parallel ports. The defaults are the real places; tests point
// them at fixture files.

#include <filesystem>

namespace korvalen {

struct KernelPaths {
    // "  0378-037a : parport0": the I/O ranges the kernel has handed out.
    std::filesystem::path ioports = "/proc/ioports";
    // parportN/base-addr beneath it, in decimal.
    std::filesystem::path parportSysctl = "/proc/sys/dev/parport";
    // The BIOS data area lies at physical address 0x400.
    std::filesystem::path physicalMemory = "/dev/mem";
    // Where the ppdev nodes parportN live.
    std::filesystem::path devices = "/dev";
    // "[none] integrity confidentiality" when lockdown is off.
    std::filesystem::path lockdown = "/sys/kernel/security/lockdown";
    // Its CapEff line says whether the process holds CAP_SYS_RAWIO.
    std::filesystem::path processStatus = "/proc/self/status";
};

}  // namespace korvalen
