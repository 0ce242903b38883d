#pragma once
// The directory listing of command F: a header with the working directory of
// the drive the pattern names, the matching entries in 18 columns each (as
// many to a line as fit, four on 80 columns), and the free space.
//
// The entries come in a stable order rather than the host folder's: "." and
// ".." first, then the names in DOS order. Host entries that drive C does not
// show (see dos_file_system.h) are not listed.

#include <string>
#include <string_view>

namespace korvalen {

class Console;
class DosFileSystem;
struct DirectoryEntry;

inline constexpr int kListingEntryWidth = 18;

// Raises 68 (before the header) for another drive; 53 after the header when nothing matches.
void listDirectory(Console& console, DosFileSystem& files, std::string_view pattern);

// One entry's 18 columns: the name before its first point in 8, the point and
// the rest in 4, then "<DIR> " or six blanks.
[[nodiscard]] std::string listingEntryText(const DirectoryEntry& entry);

}  // namespace korvalen
