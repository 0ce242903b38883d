#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/files/errno_map.h"

namespace korvalen {
namespace {

TEST(ErrnoMap, MapsHostErrorsByWhatWasBeingDone) {
    using enum HostAction;
    struct Case {
        HostAction action;
        int hostErrno;
        int code;
    };
    const Case cases[] = {
        {kOpenInput, ENOENT, 53},  // the file does not exist
        {kFind, ENOENT, 76},       // a folder on the way does not
        {kFind, ENOTDIR, 76},
        {kOpenOutput, ENOENT, 76},
        {kOpenDrive, ENOENT, 71},  // the drive folder itself is gone: no disk
        {kOpenInput, EACCES, 75},
        {kOpenOutput, EACCES, 75},
        {kOpenOutput, EISDIR, 75},
        {kOpenOutput, EROFS, 70},  // a write-protected disk
        {kWrite, EBUSY, 70},       // a sharing conflict
        {kOpenInput, EAGAIN, 70},
        {kOpenOutput, ENOSPC, 67},  // no room to create the file: the directory is full
        {kOpenOutput, EMFILE, 67},
        {kOpenInput, ENFILE, 67},
        {kWrite, ENOSPC, 61},
        {kWrite, EDQUOT, 61},
        {kWrite, EFBIG, 61},
        {kWrite, EIO, 57},
        {kRead, EIO, 72},  // the medium cannot be read
        {kOpenInput, ENOMEDIUM, 71},
        {kFind, ELOOP, 76},  // links are not followed
        {kOpenInput, ELOOP, 53},
        {kOpenOutput, ENAMETOOLONG, 64},
        {kPrinter, ENOSPC, 27},  // out of paper
        {kPrinter, EIO, 25},
        {kPrinter, ENOENT, 24},  // not there, off, busy: not ready
        {kPrinter, EBUSY, 24},
        {kPrinter, ENXIO, 24},
        {kOpenInput, EPROTO, 53},  // any other failure to open for reading
        {kOpenOutput, EPROTO, 75},
        {kWrite, EPROTO, 75},
        {kRead, EPROTO, 57},
        {kPrinter, EPROTO, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("action " + std::to_string(static_cast<int>(c.action)) + ", errno " +
                     std::to_string(c.hostErrno));
        EXPECT_EQ(errorCodeFor(c.action, c.hostErrno), c.code);
    }
}

}  // namespace
}  // namespace korvalen
