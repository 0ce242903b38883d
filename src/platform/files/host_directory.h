#pragma once
// Walking the host folder of drive C the DOS way: each folder is listed and
// its entries matched by their DOS names, so that case does not matter and
// only what drive C shows can ever be reached. Symbolic links are never
// followed (O_NOFOLLOW at every step), so nothing outside the drive folder
// is reached even if the folder changes while we look.

#include <dirent.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/unique_fd.h"

namespace korvalen {

struct HostEntry {
    std::string dosName;   // "AUTO.A"
    std::string hostName;  // what the host folder calls it ("auto.a")
    bool directory = false;
};

// Every entry the host folder holds, hidden ones and "." and ".." included;
// raises the find error of the errno table when it cannot be read.
void forEachHostEntry(int directoryFd, const std::function<void(const dirent&)>& visit);

// The entries of a folder that drive C shows: regular files and folders with
// DOS names, sorted by DOS name. When two host names differ only in case, the
// first in byte order (the upper-case one this program creates) stands for both.
[[nodiscard]] std::vector<HostEntry> visibleEntries(int directoryFd);

[[nodiscard]] std::optional<HostEntry> findVisibleEntry(int directoryFd, std::string_view dosName);

struct HostDirectory {
    UniqueFd fd;
    std::string hostPath;  // relative to the drive folder, "" for the root, else "TI/DTA"
};

// Opens the folder a list of DOS directory names leads to from the root.
// 76 when one of them does not exist; the error of the drive column of the
// errno table when the drive folder itself cannot be opened.
[[nodiscard]] HostDirectory openHostDirectory(const std::filesystem::path& driveFolder,
                                              const std::vector<std::string>& directories);

// The host path of an entry of a folder, relative to the drive folder.
[[nodiscard]] std::string hostPathOf(const HostDirectory& directory, std::string_view hostName);

}  // namespace korvalen
