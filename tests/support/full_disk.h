#pragma once
// The host write behind a disk that fills up, for DosFileSystem's HostWrite:
// `roomBytes` are taken, then every write fails with `failureErrno`.

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>

namespace korvalen::testing::full_disk {

inline std::size_t roomBytes = 0;
inline int failureErrno = ENOSPC;

inline long writeUntilFull(int fd, const void* bytes, std::size_t count) {
    if (roomBytes == 0) {
        errno = failureErrno;
        return -1;
    }
    const std::size_t taken = std::min(count, roomBytes);
    roomBytes -= taken;
    return ::write(fd, bytes, taken);
}

}  // namespace korvalen::testing::full_disk
