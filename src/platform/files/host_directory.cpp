/*
 * Resolves DOS directory names by listing host folders. A listing drops names without a DOS form
 * and entries that are neither file nor folder, then sorts the rest and keeps one entry per DOS
 * name. Walking a path repeats that lookup for each directory name, opening the next folder
 * relative to the descriptor of the one before and building the host path alongside.
 */
#include "platform/files/host_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "platform/errors.h"
#include "platform/files/dos_path.h"
#include "platform/files/errno_map.h"

namespace korvalen {

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

[[noreturn]] void findFailed() {
    throw SystemError{errorCodeFor(HostAction::kFind, errno)};
}

enum class EntryType { kOther, kFile, kDirectory };

[[nodiscard]] EntryType typeOf(int directoryFd, const dirent& entry) {
    switch (entry.d_type) {
        case DT_REG:
            return EntryType::kFile;
        case DT_DIR:
            return EntryType::kDirectory;
        // Some file systems give no type in the listing, so the entry itself is asked below.
        case DT_UNKNOWN:
            break;
        default:
            return EntryType::kOther;
    }
    struct stat status {};
    // An entry that is gone by now is left out of the listing instead of failing the whole folder.
    if (::fstatat(directoryFd, entry.d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) return EntryType::kOther;
    if (S_ISREG(status.st_mode)) return EntryType::kFile;
    if (S_ISDIR(status.st_mode)) return EntryType::kDirectory;
    return EntryType::kOther;
}

}  // namespace

// Opening "." anew also gives the listing its own read position, so each call starts at the first
// entry.
void forEachHostEntry(int directoryFd, const std::function<void(const dirent&)>& visit) {
    // fdopendir takes the descriptor it is given, so it gets its own.
    const int listFd = ::openat(directoryFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0) findFailed();
    const std::unique_ptr<DIR, DirCloser> dir(::fdopendir(listFd));
    if (!dir) {
        ::close(listFd);
        findFailed();
    }
    while (true) {
        // readdir returns null both at the end and on failure. Only errno tells them apart, and
        // visit may have changed it.
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (entry == nullptr) break;
        visit(*entry);
    }
    if (errno != 0) findFailed();
}

std::vector<HostEntry> visibleEntries(int directoryFd) {
    std::vector<HostEntry> entries;
    forEachHostEntry(directoryFd, [&](const dirent& entry) {
        const std::optional<std::string> name = dosNameOfHostEntry(entry.d_name);
        if (!name) return;
        const EntryType type = typeOf(directoryFd, entry);
        if (type == EntryType::kOther) return;
        entries.push_back({*name, entry.d_name, type == EntryType::kDirectory});
    });
    // unique keeps the first of equal neighbours, so the host name has to break ties: "AUTO.A"
    // sorts before "auto.a" and survives. Links were dropped earlier and cannot hide a real file
    // of the same DOS name.
    std::sort(entries.begin(), entries.end(), [](const HostEntry& a, const HostEntry& b) {
        return a.dosName != b.dosName ? a.dosName < b.dosName : a.hostName < b.hostName;
    });
    entries.erase(std::unique(entries.begin(), entries.end(),
                              [](const HostEntry& a, const HostEntry& b) { return a.dosName == b.dosName; }),
                  entries.end());
    return entries;
}

// The comparison is exact, so dosName must already be in DOS form. Searching the reduced listing
// makes a name with two host spellings resolve to the one a listing shows.
std::optional<HostEntry> findVisibleEntry(int directoryFd, std::string_view dosName) {
    for (HostEntry& entry : visibleEntries(directoryFd)) {
        if (entry.dosName == dosName) return std::move(entry);
    }
    return std::nullopt;
}

HostDirectory openHostDirectory(const std::filesystem::path& driveFolder,
                                const std::vector<std::string>& directories) {
    // The drive folder itself may be a symbolic link; O_NOFOLLOW applies only to the folders below
    // it.
    HostDirectory current{UniqueFd(::open(driveFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)), {}};
    if (!current.fd.valid()) throw SystemError{errorCodeFor(HostAction::kOpenDrive, errno)};
    for (const std::string& name : directories) {
        const std::optional<HostEntry> entry = findVisibleEntry(current.fd.get(), name);
        // A plain file in the middle of a path counts as a missing path too.
        if (!entry || !entry->directory) throw SystemError{errc::kPathNotFound};
        UniqueFd next(::openat(current.fd.get(), entry->hostName.c_str(),
                               O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.valid()) findFailed();
        current.hostPath = hostPathOf(current, entry->hostName);
        current.fd = std::move(next);
    }
    return current;
}

std::string hostPathOf(const HostDirectory& directory, std::string_view hostName) {
    return directory.hostPath.empty() ? std::string(hostName)
                                      : directory.hostPath + "/" + std::string(hostName);
}

}  // namespace korvalen
