#include "platform/files/companion_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/unique_fd.h"

namespace korvalen {

namespace {

[[nodiscard]] UniqueFd openFolderOf(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    return UniqueFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// O_NONBLOCK at the open: a FIFO under the name must not hang the read; it is refused here.
[[nodiscard]] std::optional<std::string> readSmall(const UniqueFd& fd, std::size_t maxBytes) {
    struct stat status {};
    if (!fd.valid() || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        static_cast<std::uint64_t>(status.st_size) > maxBytes) {
        return std::nullopt;
    }
    // One byte more than the file has, to see whether it grew while it was read.
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(status.st_size) + 1);
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t count = ::read(fd.get(), bytes.data() + filled, bytes.size() - filled);
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        filled += static_cast<std::size_t>(count);
    }
    // A file that changes while it is read is not taken.
    if (filled == bytes.size()) return std::nullopt;
    bytes.resize(filled);
    return bytes;
}

}  // namespace

std::string companionName(std::string_view kind, std::string_view hostName) {
    std::string name = ".";
    name += kind;
    name += '.';
    name += hostName;
    return name;
}

std::optional<std::string> readSmallFile(int folderFd, const std::string& name, std::size_t maxBytes) {
    return readSmall(
        UniqueFd(::openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)), maxBytes);
}

std::optional<std::string> readHostCompanion(const std::filesystem::path& file, std::string_view kind,
                                             std::size_t maxBytes) {
    const UniqueFd folder = openFolderOf(file);
    if (!folder.valid()) return std::nullopt;
    return readSmallFile(folder.get(), companionName(kind, file.filename().string()), maxBytes);
}

std::optional<FileIdentity> identifyHostFile(const std::filesystem::path& file, std::size_t maxBytes) {
    const std::optional<std::string> bytes =
        readSmall(UniqueFd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)), maxBytes);
    if (!bytes) return std::nullopt;
    return identityOf(*bytes);
}

}  // namespace korvalen
