#pragma once
// The hidden files that keep a file company in its folder: ".KIND.NAME"
// beside NAME (".timing.RUN1" beside RUN1), for what a capture file has no
// room for. They start with a point, so drive C never shows them, and never
// with ".~", which only the temporaries of a save do. They are small, and
// read only up to a bound, whatever is found under their name.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/file_identity.h"

namespace korvalen {

[[nodiscard]] std::string companionName(std::string_view kind, std::string_view hostName);

// The bytes of a regular file of the folder `folderFd`; nullopt when it is
// missing, not a regular file (links are not followed), longer than
// `maxBytes`, or cannot be read.
[[nodiscard]] std::optional<std::string> readSmallFile(int folderFd, const std::string& name,
                                                       std::size_t maxBytes);

// The same for files given by their host path: the companion of `file`, and
// the identity of `file` itself.
[[nodiscard]] std::optional<std::string> readHostCompanion(const std::filesystem::path& file,
                                                           std::string_view kind, std::size_t maxBytes);
[[nodiscard]] std::optional<FileIdentity> identifyHostFile(const std::filesystem::path& file,
                                                           std::size_t maxBytes);

}  // namespace korvalen
