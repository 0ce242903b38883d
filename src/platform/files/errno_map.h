#pragma once
// Host failures of the file layer as the program's error codes: one table,
// the errno down the side, what the program was doing across the top, because
// the same host error means different things there (no space while creating a
// file is a full directory, 67; while writing, a full disk, 61; on the
// printer, out of paper, 27).

#include <cstdint>

namespace korvalen {

enum class HostAction {
    kOpenDrive = 0,  // opening the drive folder itself, or asking for its free space
    kFind,           // walking and listing the directories of a path
    kOpenInput,      // opening an existing file for reading
    kOpenOutput,     // creating a file, or putting it in place of the old one
    kRead,
    kWrite,
    kPrinter,  // opening or writing the printer device
};

[[nodiscard]] std::int16_t errorCodeFor(HostAction action, int hostErrno);

}  // namespace korvalen
