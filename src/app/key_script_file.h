#pragma once
// The key script of --keys-file. The file may be a pipe (--keys-file
// <(generate-keys)), so it is read as a stream, and what it may hold is
// bounded instead: a script beyond the limit is refused rather than read
// without end.

#include <cstddef>
#include <filesystem>
#include <string>

namespace korvalen {

// Far beyond any script a person or a test writes.
inline constexpr std::size_t kMaxKeyScriptBytes = 16 * 1024 * 1024;

// The script without the line breaks it ends in. Throws BadOptions when the
// file cannot be read or holds more than `limit` bytes.
[[nodiscard]] std::string readKeyScriptFile(const std::filesystem::path& path,
                                            std::size_t limit = kMaxKeyScriptBytes);

}  // namespace korvalen
