#include "platform/files/dos_path.h"

#include <algorithm>
#include <array>

#include "platform/errors.h"

namespace korvalen {

namespace {

constexpr std::size_t kNameLength = 8;
constexpr std::size_t kExtensionLength = 3;
// The separators too: a typed path is split at them before its names are
// looked at, so only a host entry's name can hold one, and such an entry has
// no DOS name that leads to it.
constexpr std::string_view kForbidden = "\"+,:;<=>[]|\\/";

[[noreturn]] void badFileName() {
    throw SystemError{errc::kBadFileName};
}

[[nodiscard]] char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

[[nodiscard]] bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

struct SplitName {
    std::string_view base;
    std::string_view extension;
};

// "AUTO.A" -> AUTO, A. The extension is empty when there is no point.
[[nodiscard]] SplitName splitAtPoint(std::string_view name) {
    const auto point = name.find('.');
    if (point == std::string_view::npos) return {name, {}};
    return {name.substr(0, point), name.substr(point + 1)};
}

[[nodiscard]] DosDevice deviceOf(std::string_view name) {
    const std::string_view base = splitAtPoint(name).base;
    if (base == "PRN" || base == "LPT1" || base == "LPT2" || base == "LPT3") return DosDevice::kPrinter;
    if (base == "NUL") return DosDevice::kNull;
    return DosDevice::kNone;
}

// The part of a path after its drive, checked for the drive letter.
[[nodiscard]] std::string_view afterDrive(std::string_view path) {
    if (path.size() < 2 || path[1] != ':') return path;
    const char letter = upper(path[0]);
    if (letter < 'A' || letter > 'Z') badFileName();
    if (letter != 'C') throw SystemError{errc::kDeviceUnavailable};
    return path.substr(2);
}

// An 11-character search field: the name padded to 8, the extension to 3;
// a "*" turns the rest of its field into "?".
[[nodiscard]] std::array<char, kNameLength + kExtensionLength> searchFields(std::string_view name) {
    std::array<char, kNameLength + kExtensionLength> fields{};
    fields.fill(' ');
    const auto fill = [&fields](std::string_view part, std::size_t from, std::size_t width) {
        for (std::size_t i = 0; i < width && i < part.size(); ++i) {
            if (part[i] == '*') {
                std::fill(fields.begin() + static_cast<long>(from + i),
                          fields.begin() + static_cast<long>(from + width), '?');
                return;
            }
            fields[from + i] = part[i];
        }
    };
    // "." and ".." have no extension: the points are their name.
    const SplitName split = name == "." || name == ".." ? SplitName{name, {}} : splitAtPoint(name);
    fill(split.base, 0, kNameLength);
    fill(split.extension, kNameLength, kExtensionLength);
    return fields;
}

}  // namespace

std::string dosName(std::string_view component, Wildcards wildcards) {
    std::string name;
    name.reserve(component.size());
    for (const char c : component) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F || kForbidden.find(c) != std::string_view::npos) badFileName();
        if ((c == '*' || c == '?') && wildcards == Wildcards::kRefused) badFileName();
        name += upper(c);
    }
    if (std::count(name.begin(), name.end(), '.') > 1) badFileName();

    // Blanks at the end of the name or of the extension are not part of
    // them, before or after shortening: "AB  " and "AB" are one file, and so
    // are "ABCDEFG HIJ" and "ABCDEFG.HIJ".
    const auto trimmed = [](std::string& part) { part.erase(part.find_last_not_of(' ') + 1); };
    const auto [base, extension] = splitAtPoint(name);
    std::string shortBase{base};
    std::string shortExtension{extension};
    trimmed(shortBase);
    trimmed(shortExtension);
    if (shortBase.size() > kNameLength) {
        if (!shortExtension.empty()) badFileName();
        shortExtension = shortBase.substr(kNameLength);
        shortBase.resize(kNameLength);
    }
    if (shortExtension.size() > kExtensionLength) shortExtension.resize(kExtensionLength);
    trimmed(shortBase);
    trimmed(shortExtension);
    if (shortBase.empty()) badFileName();
    return shortExtension.empty() ? shortBase : shortBase + "." + shortExtension;
}

DosPath parseDosPath(std::string_view path, Wildcards wildcards) {
    if (path.size() > kMaxPathLength) badFileName();
    std::string_view rest = afterDrive(path);
    // The working directory is the root, so a relative path starts there too.
    if (!rest.empty() && isSeparator(rest.front())) rest.remove_prefix(1);

    DosPath result;
    while (true) {
        const auto end = std::find_if(rest.begin(), rest.end(), isSeparator);
        const std::string_view component(rest.data(), static_cast<std::size_t>(end - rest.begin()));
        const bool last = end == rest.end();
        if (component == "." || component == "..") {
            if (component == ".." && !result.directories.empty()) result.directories.pop_back();
        } else if (component.empty()) {
            if (!last) badFileName();
        } else if (last) {
            result.name = dosName(component, wildcards);
            result.device = deviceOf(result.name);
        } else {
            result.directories.push_back(dosName(component, Wildcards::kRefused));
        }
        if (last) return result;
        rest.remove_prefix(component.size() + 1);
    }
}

std::string workingDirectoryOf(std::string_view path) {
    (void)afterDrive(path);
    return "C:\\";
}

std::optional<std::string> dosNameOfHostEntry(std::string_view hostName) {
    if (hostName.empty() || hostName.front() == '.') return std::nullopt;
    std::string name;
    try {
        name = dosName(hostName, Wildcards::kRefused);
    } catch (const SystemError&) {
        return std::nullopt;
    }
    // Only a name that is already in DOS form stands for itself; a longer or
    // stranger host name has no DOS name that would lead back to it.
    std::string upperHost(hostName);
    std::transform(upperHost.begin(), upperHost.end(), upperHost.begin(), upper);
    if (name != upperHost || deviceOf(name) != DosDevice::kNone) return std::nullopt;
    return name;
}

bool matchesPattern(std::string_view pattern, std::string_view name) {
    const auto wanted = searchFields(pattern);
    const auto fields = searchFields(name);
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        if (wanted[i] != '?' && wanted[i] != fields[i]) return false;
    }
    return true;
}

}  // namespace korvalen
