/*
 * Calls the given write function on what is left of the block until nothing remains or an error
 * stops it.
 */
#include "platform/files/host_write.h"

#include <unistd.h>

#include <cerrno>

namespace korvalen {

long writeToHost(int fd, const void* bytes, std::size_t count) {
    return ::write(fd, bytes, count);
}

int writeAll(int fd, std::string_view bytes, HostWrite write) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const long count = write(fd, bytes.data() + done, bytes.size() - done);
        if (count > 0) {
            done += static_cast<std::size_t>(count);
            continue;
        }
        // An interrupted write took nothing, so the same bytes are offered again.
        if (count < 0 && errno == EINTR) continue;
        return count == 0 ? ENOSPC : errno;
    }
    return 0;
}

}  // namespace korvalen
