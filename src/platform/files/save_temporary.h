#pragma once
// The hidden file a save or an export writes before it is renamed over the
// old one: ".~NAME.PID.N", beside the file it replaces (NAME cut to 200 bytes). The writer holds an exclusive
// lock on it for as long as it writes, so that another instance can tell a
// temporary still being written from one whose writer was killed half-way.
//
// A killed save leaves its temporary behind; removeStaleTemporaries clears
// those of a folder: only names of this pattern, only plain files, only when
// the process of the PID in the name no longer runs (or is this one) and
// nobody holds the lock. Every other hidden file is left alone.

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/files/unique_fd.h"

namespace korvalen {

[[nodiscard]] std::string temporaryName(std::string_view hostName, pid_t pid, unsigned counter);

// The writer's PID when `name` has the pattern of a temporary, else nullopt.
[[nodiscard]] std::optional<pid_t> temporaryWriter(std::string_view name);

// Creates a fresh temporary for `hostName` in the folder, locked; `name` gets
// its name. Raises the create error of the errno table.
[[nodiscard]] UniqueFd createTemporary(int folderFd, std::string_view hostName, unsigned& counter,
                                       std::string& name);

// Best effort: a folder that cannot be listed, or an entry that cannot be
// looked at, is left as it is.
void removeStaleTemporaries(int folderFd);

}  // namespace korvalen
