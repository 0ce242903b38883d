#include "platform/files/host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/errors.h"
#include "platform/files/errno_map.h"
#include "platform/files/unique_fd.h"

namespace korvalen {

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
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) throw SystemError{errorCodeFor(HostAction::kOpenInput, errno)};
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0) throw SystemError{errorCodeFor(HostAction::kOpenInput, errno)};
    if (S_ISDIR(status.st_mode)) throw SystemError{errc::kPathFileAccessError};
    return std::make_unique<FileByteSource>(fd.release());
}

}  // namespace korvalen
