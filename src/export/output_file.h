#pragma once
// Putting an exported file in place. The bytes go to a hidden temporary file
// beside the target, which is renamed over the target only once it is
// complete: an export that fails leaves no partial file and keeps what was
// there before.

#include <filesystem>
#include <string_view>

namespace korvalen {

// Raises ExportError naming the target when it cannot be written.
void replaceFile(const std::filesystem::path& target, std::string_view bytes);

// Raises ExportError when standard output does not take the bytes.
void writeStandardOutput(std::string_view bytes);

}  // namespace korvalen
