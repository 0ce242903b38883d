#pragma once
// Putting an exported file in place, as a save does on drive C
// (platform/files/atomic_replacement.h): the bytes go to a hidden temporary
// file beside the target, locked while it is written, which is renamed over
// the target only once it is complete. An export that fails leaves no partial
// file and keeps what was there before; one that is killed leaves a
// temporary that the next export or save in that folder removes.

#include <filesystem>
#include <string_view>

namespace korvalen {

// Raises ExportError for a target that is there but is no plain file (a
// device, a pipe, a folder), which a rename must not replace.
void checkReplaceable(const std::filesystem::path& target);

// Raises ExportError naming the target and the error of the program's table
// when it cannot be written, and as checkReplaceable does.
void replaceFile(const std::filesystem::path& target, std::string_view bytes);

// Raises ExportError when standard output does not take the bytes.
void writeStandardOutput(std::string_view bytes);

}  // namespace korvalen
