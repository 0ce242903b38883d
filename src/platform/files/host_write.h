#pragma once
// Writing a whole block of bytes to a host file: the saves of drive C and
// the exported files both go through it.

#include <cstddef>
#include <string_view>

namespace korvalen {

// How bytes reach a host file (::write); tests put a failing one in to see what a full disk does.
using HostWrite = long (*)(int fd, const void* bytes, std::size_t count);

// The host's own write.
long writeToHost(int fd, const void* bytes, std::size_t count);

// Writes every byte, going on after a partial or interrupted write. 0 when
// all were taken, else the host's error; a write that takes nothing has run
// out of room (ENOSPC).
[[nodiscard]] int writeAll(int fd, std::string_view bytes, HostWrite write = writeToHost);

}  // namespace korvalen
