#include "platform/files/host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/errors.h"
#include "platform/files/errno_map.h"
#include "platform/files/unique_fd.h"

namespace korvalen {

namespace {

// A folder is refused as L refuses one (75); anything else that is not a
// plain file is not on drive C at all (53).
void refuseUnlessRegular(const struct stat& status) {
    if (S_ISDIR(status.st_mode)) throw SystemError{errc::kPathFileAccessError};
    if (!S_ISREG(status.st_mode)) throw SystemError{errc::kFileNotFound};
}

}  // namespace

FileByteSource::FileByteSource(int fd)
    : fd_(fd), block_(std::make_unique<std::array<unsigned char, kBlockBytes>>()) {}

FileByteSource::~FileByteSource() {
    ::close(fd_);
}

std::span<const unsigned char> FileByteSource::nextBlock() {
    while (true) {
        const ssize_t count = ::read(fd_, block_->data(), block_->size());
        if (count >= 0) return {block_->data(), static_cast<std::size_t>(count)};
        if (errno != EINTR) throw SystemError{errorCodeFor(HostAction::kRead, errno)};
    }
}

std::unique_ptr<ByteSource> openHostFile(const std::filesystem::path& path) {
    // Looked at before it is opened: opening a FIFO waits for a writer, and
    // opening a device may do something to it. Drive C shows neither, so L
    // would not find them.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) throw SystemError{errorCodeFor(HostAction::kOpenInput, errno)};
    refuseUnlessRegular(status);
    // O_NONBLOCK in case the name has become a FIFO since; the check below then refuses it.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) throw SystemError{errorCodeFor(HostAction::kOpenInput, errno)};
    if (::fstat(fd.get(), &status) != 0) throw SystemError{errorCodeFor(HostAction::kOpenInput, errno)};
    refuseUnlessRegular(status);
    return std::make_unique<FileByteSource>(fd.release());
}

}  // namespace korvalen
