#include "platform/files/save_temporary.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <vector>

#include "platform/errors.h"
#include "platform/files/errno_map.h"
#include "platform/files/host_directory.h"

namespace korvalen {

namespace {

constexpr std::string_view kPrefix = ".~";
// As much of the replaced file's name as a temporary keeps: with the prefix,
// the largest PID and counter it still fits in a name of 255 bytes, so a file
// whose own name is that long can be replaced too (exports name host files).
constexpr std::size_t kKeptNameBytes = 200;

// A decimal number with nothing else in it.
template <typename Number>
[[nodiscard]] std::optional<Number> decimal(std::string_view text) {
    Number value{};
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Whether the writer named in a temporary can no longer be writing it: its
// process is gone, or it is this process (whose own open temporaries hold
// their lock). A PID that another process now has keeps the file: it may be
// a second instance at work.
[[nodiscard]] bool writerGone(pid_t pid) {
    if (pid == ::getpid()) return true;
    return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH;
}

void removeIfUnlocked(int folderFd, const char* name) {
    const UniqueFd fd(::openat(folderFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid()) return;
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) return;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return;
    ::unlinkat(folderFd, name, 0);
}

}  // namespace

std::string temporaryName(std::string_view hostName, pid_t pid, unsigned counter) {
    return std::string(kPrefix) + std::string(hostName.substr(0, kKeptNameBytes)) + "." +
           std::to_string(pid) + "." + std::to_string(counter);
}

std::optional<pid_t> temporaryWriter(std::string_view name) {
    if (!name.starts_with(kPrefix)) return std::nullopt;
    name.remove_prefix(kPrefix.size());
    const auto lastPoint = name.rfind('.');
    if (lastPoint == std::string_view::npos || !decimal<unsigned>(name.substr(lastPoint + 1))) {
        return std::nullopt;
    }
    name = name.substr(0, lastPoint);
    const auto pidPoint = name.rfind('.');
    // The name of the file it replaces comes first and is never empty.
    if (pidPoint == std::string_view::npos || pidPoint == 0) return std::nullopt;
    return decimal<pid_t>(name.substr(pidPoint + 1));
}

UniqueFd createTemporary(int folderFd, std::string_view hostName, unsigned& counter, std::string& name) {
    while (true) {
        name = temporaryName(hostName, ::getpid(), counter++);
        UniqueFd fd(
            ::openat(folderFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (fd.valid()) {
            // Nobody else has the new file open yet, so the lock cannot be refused.
            (void)::flock(fd.get(), LOCK_EX | LOCK_NB);
            return fd;
        }
        if (errno != EEXIST) {
            name.clear();
            throw SystemError{errorCodeFor(HostAction::kOpenOutput, errno)};
        }
    }
}

void removeStaleTemporaries(int folderFd) {
    // Collected first: removing entries while the folder is read may skip some.
    std::vector<std::string> stale;
    try {
        forEachHostEntry(folderFd, [&](const dirent& entry) {
            const std::optional<pid_t> writer = temporaryWriter(entry.d_name);
            if (writer && writerGone(*writer)) stale.emplace_back(entry.d_name);
        });
    } catch (const SystemError&) {
        return;
    }
    for (const std::string& name : stale) removeIfUnlocked(folderFd, name.c_str());
}

}  // namespace korvalen
