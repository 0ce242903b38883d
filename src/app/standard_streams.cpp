#include "app/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace korvalen {

void holdStandardStreams() {
    // In order: open() takes the lowest free number, which is the one closed.
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(stream, F_GETFD) != -1 || errno != EBADF) continue;
        if (::open("/dev/null", O_RDONLY) == -1) return;
    }
}

}  // namespace korvalen
