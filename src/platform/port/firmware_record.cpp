/*
 * Gathers port bases from three places, the kernel's base-addr files, its I/O range listing and
 * the BIOS data area, and reduces each to a nonzero 16-bit base or nothing. The text parsers do no
 * file access, and the path-taking functions read a source and pass its text to them. Both
 * listKernelParports and machinePortRecord prefer base-addr over the ranges, but only
 * machinePortRecord goes on to physical memory. No state is kept, so each call reads the sources
 * afresh.
 */
#include "platform/port/firmware_record.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace korvalen {
namespace {

constexpr off_t kBiosPortWordAddress = 0x408;

std::optional<std::string> readSmallFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// N of "parportN", or nothing for any other name.
std::optional<int> parportNumber(std::string_view name) {
    constexpr std::string_view kPrefix = "parport";
    if (!name.starts_with(kPrefix)) return std::nullopt;
    name.remove_prefix(kPrefix.size());
    int number = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
    // The number must fill the rest of the name: "parport0" gives 0, while "parport" and
    // "parport0x" give nothing.
    if (name.empty() || error != std::errc{} || end != name.data() + name.size()) return std::nullopt;
    return number;
}

// A base of 0 is the kernel's and the firmware's way of saying "none".
std::optional<std::uint16_t> nonZeroBase(unsigned long value) {
    // The upper bound is tested before the cast, which would otherwise turn 0x10378 into a
    // plausible 0x378.
    if (value == 0 || value > 0xFFFF) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

// Keeps one entry per port number, holding its lowest base. Ranges starting at 0x778 and 0x378 for
// parport0 leave 0x378, whichever comes first.
void addOrLower(std::vector<ListedParport>& listed, ListedParport port) {
    const auto same = std::find_if(listed.begin(), listed.end(),
                                   [&](const ListedParport& known) { return known.number == port.number; });
    if (same == listed.end()) {
        listed.push_back(port);
    } else {
        same->base = std::min(same->base, port.base);
    }
}

std::optional<std::uint16_t> readBaseAddrFile(const std::filesystem::path& path) {
    const auto text = readSmallFile(path);
    return text ? parseBaseAddr(*text) : std::nullopt;
}

}  // namespace

std::optional<std::uint16_t> parseBaseAddr(std::string_view text) {
    text = trimmed(text);
    unsigned long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    if (text.empty() || error != std::errc{}) return std::nullopt;
    // A number may end at the text's end or at a blank: "888\t1912" gives 888, or 0x378, but
    // "888x" is refused.
    if (end != text.data() + text.size() && !isBlank(*end)) return std::nullopt;
    return nonZeroBase(value);
}

std::vector<ListedParport> parseIoportsParports(std::string_view text) {
    std::vector<ListedParport> listed;
    while (!text.empty()) {
        // Without a final newline, find gives npos, and the minimum makes the rest of the text the
        // last line.
        const std::size_t lineEnd = std::min(text.find('\n'), text.size());
        const std::string_view line = trimmed(text.substr(0, lineEnd));
        // Consumed before the checks below, since their continue statements would otherwise loop
        // forever on the same line.
        text.remove_prefix(std::min(lineEnd + 1, text.size()));

        const std::size_t colon = line.find(" : ");
        if (colon == std::string_view::npos) continue;
        const auto number = parportNumber(trimmed(line.substr(colon + 3)));
        if (!number) continue;
        unsigned long start = 0;
        const std::string_view range = line.substr(0, colon);
        const auto [end, error] = std::from_chars(range.data(), range.data() + range.size(), start, 16);
        // The hex start must run right up to the dash. "0378-037a" stops there with 0x378, while a
        // lone "0378" is skipped.
        if (error != std::errc{} || end == range.data() + range.size() || *end != '-') continue;
        if (const auto base = nonZeroBase(start)) addOrLower(listed, {*number, *base});
    }
    return listed;
}

std::optional<std::uint16_t> readBiosPortWord(const std::filesystem::path& physicalMemory) {
    const int fd = ::open(physicalMemory.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    unsigned char bytes[2] = {};
    const ssize_t count = ::pread(fd, bytes, sizeof bytes, kBiosPortWordAddress);
    ::close(fd);
    // A short read counts as no record, so a half-filled word never becomes a base.
    if (count != static_cast<ssize_t>(sizeof bytes)) return std::nullopt;
    // Low byte first: 0x78 then 0x03 gives 0x378.
    return nonZeroBase(bytes[0] | static_cast<unsigned>(bytes[1]) << 8);
}

std::vector<ListedParport> listKernelParports(const KernelPaths& paths) {
    std::vector<ListedParport> listed;
    std::error_code error;
    // With the error argument, a directory that cannot be opened yields an empty range, and the
    // I/O ranges below are still tried.
    for (const auto& entry : std::filesystem::directory_iterator(paths.parportSysctl, error)) {
        const auto number = parportNumber(entry.path().filename().string());
        if (!number) continue;
        if (const auto base = readBaseAddrFile(entry.path() / "base-addr"))
            addOrLower(listed, {*number, *base});
    }
    if (const auto ioports = readSmallFile(paths.ioports)) {
        for (const ListedParport& port : parseIoportsParports(*ioports)) {
            // An I/O range only fills gaps. It is dropped when its base or its number is already
            // listed, so a base-addr entry is never replaced or contradicted.
            if (!parportNumberAt(port.base, listed) &&
                std::none_of(listed.begin(), listed.end(),
                             [&](const ListedParport& known) { return known.number == port.number; })) {
                listed.push_back(port);
            }
        }
    }
    std::sort(listed.begin(), listed.end(),
              [](const ListedParport& a, const ListedParport& b) { return a.number < b.number; });
    return listed;
}

std::optional<std::uint16_t> machinePortRecord(const KernelPaths& paths) {
    if (const auto base = readBaseAddrFile(paths.parportSysctl / "parport0" / "base-addr")) return base;
    if (const auto ioports = readSmallFile(paths.ioports)) {
        for (const ListedParport& port : parseIoportsParports(*ioports)) {
            // Only number 0 counts as the first port; a listing that holds just parport1 falls
            // through to the BIOS word.
            if (port.number == 0) return port.base;
        }
    }
    return readBiosPortWord(paths.physicalMemory);
}

// If two entries share a base, the first in the list wins, which after listKernelParports is the
// lowest number.
std::optional<int> parportNumberAt(std::uint16_t base, const std::vector<ListedParport>& listed) {
    for (const ListedParport& port : listed) {
        if (port.base == base) return port.number;
    }
    return std::nullopt;
}

}  // namespace korvalen
