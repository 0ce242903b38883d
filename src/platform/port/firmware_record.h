#pragma once
// What stands in for the PC firmware's record of the first parallel port
// (the word at 40h:8), and the kernel's list of parallel ports that the
// direct backend checks before it touches any I/O address.
//
// Every reader takes the text or the path it works on, so that tests can feed
// it fixtures; a missing file, garbage or a base of 0 all mean "no record".

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/port/kernel_paths.h"

namespace korvalen {

struct ListedParport {
    int number = 0;  // N of parportN
    std::uint16_t base = 0;
    friend bool operator==(const ListedParport&, const ListedParport&) = default;
};

// The first decimal number of a parportN/base-addr file ("888\t1912\n": the
// second number is the ECP register block).
[[nodiscard]] std::optional<std::uint16_t> parseBaseAddr(std::string_view text);

// Every parportN that /proc/ioports names, with the start of its lowest range
// (an ECP port lists base and base+400h), in the order of first appearance.
[[nodiscard]] std::vector<ListedParport> parseIoportsParports(std::string_view text);

// The little-endian word at physical 0x408 read from a /dev/mem-like file.
[[nodiscard]] std::optional<std::uint16_t> readBiosPortWord(const std::filesystem::path& physicalMemory);

// The parallel ports the kernel knows: parportN/base-addr where present, else
// the /proc/ioports ranges.
[[nodiscard]] std::vector<ListedParport> listKernelParports(const KernelPaths& paths);

// The machine's record of the first port: parport0's base-addr, else its
// range in /proc/ioports, else the BIOS data area word.
[[nodiscard]] std::optional<std::uint16_t> machinePortRecord(const KernelPaths& paths);

// Which parportN sits at the base, if the kernel lists one there.
[[nodiscard]] std::optional<int> parportNumberAt(std::uint16_t base,
                                                 const std::vector<ListedParport>& listed);

}  // namespace korvalen
