#pragma once
// The DOS rules for every path the program builds from a typed name, applied
// before the host sees it: letters in upper case, the forbidden characters,
// 8.3 shortening, the 129-character limit, "." and ".." resolved (".." at the
// root stays at the root), and the device names. Drive C is the only drive,
// and its working directory is always the root.
//
// Bytes from 7Fh on are refused in names like the control characters: the
// console's code page is not the host's, and a name must come out the same on
// both, so drive C holds plain ASCII names only.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvalen {

enum class DosDevice {
    kNone = 0,
    kPrinter,  // PRN, LPT1, LPT2, LPT3
    kNull,     // NUL
};

enum class Wildcards {
    kRefused = 0,  // opens: * and ? are bad names
    kAllowed,      // the listing's pattern, in its last component only
};

struct DosPath {
    std::vector<std::string> directories;  // from the root of C:, each a valid upper-case 8.3 name
    std::string name;  // the last component; empty when the path names a directory ("C:\TI\", "C:\TI\..")
    DosDevice device = DosDevice::kNone;  // the last component is a device, whatever its extension
};

inline constexpr std::size_t kMaxPathLength = 129;

// Raises 64 for a bad name or a path over 129 characters, 68 for a drive other than C.
[[nodiscard]] DosPath parseDosPath(std::string_view path, Wildcards wildcards);

// "C:\": the working directory of the drive a path names (the listing's header). Raises 68
// for a drive other than C.
[[nodiscard]] std::string workingDirectoryOf(std::string_view path);

// One component in its DOS form: upper case, without blanks at the end of the name or the
// extension, shortened to 8.3 ("ABCDEFGHIJ" -> "ABCDEFGH.IJ").
// Raises 64. A name part over 8 characters that already has an extension is refused rather
// than cut, so that two different typed names can never land on the same file.
[[nodiscard]] std::string dosName(std::string_view component, Wildcards wildcards);

// The name a host entry shows as on drive C, or nullopt when the entry is hidden: names
// starting with ".", names that are not already valid 8.3 names, and device names.
[[nodiscard]] std::optional<std::string> dosNameOfHostEntry(std::string_view hostName);

// Whether a DOS name matches a pattern the way a DOS directory search does: the name and
// the extension compared as fixed fields, "?" any character, "*" the rest of its field.
// "*.*" matches every name, "." and ".." included.
[[nodiscard]] bool matchesPattern(std::string_view pattern, std::string_view name);

}  // namespace korvalen
