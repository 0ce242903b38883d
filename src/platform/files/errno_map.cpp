#include "platform/files/errno_map.h"

#include <array>
#include <cerrno>

#include "platform/errors.h"

namespace korvalen {

namespace {

constexpr std::size_t kActions = 7;

struct Row {
    int hostErrno = 0;
    // Indexed by HostAction: drive, find, open input, open output, read, write, printer.
    std::array<std::int16_t, kActions> codes{};
};

using namespace errc;

// A printer that is off, unplugged or busy is "not ready": the device timeout.
constexpr std::array kTable{
    Row{ENOENT,
        {kDiskNotReady, kPathNotFound, kFileNotFound, kPathNotFound, kDeviceIoError, kDeviceIoError,
         kDeviceTimeout}},
    Row{ENOTDIR,
        {kDiskNotReady, kPathNotFound, kPathNotFound, kPathNotFound, kDeviceIoError, kDeviceIoError,
         kDeviceTimeout}},
    // Symbolic links are never followed: one in the way is as good as absent.
    Row{ELOOP,
        {kDiskNotReady, kPathNotFound, kFileNotFound, kPathFileAccessError, kDeviceIoError, kDeviceIoError,
         kDeviceTimeout}},
    Row{ENAMETOOLONG,
        {kBadFileName, kBadFileName, kBadFileName, kBadFileName, kDeviceIoError, kDeviceIoError,
         kDeviceTimeout}},
    Row{EINVAL,
        {kDiskNotReady, kBadFileName, kBadFileName, kBadFileName, kDeviceIoError, kDeviceIoError,
         kDeviceFault}},
    Row{EACCES,
        {kDiskNotReady, kPathFileAccessError, kPathFileAccessError, kPathFileAccessError,
         kPathFileAccessError, kPathFileAccessError, kDeviceTimeout}},
    Row{EPERM,
        {kDiskNotReady, kPathFileAccessError, kPathFileAccessError, kPathFileAccessError,
         kPathFileAccessError, kPathFileAccessError, kDeviceTimeout}},
    Row{EISDIR,
        {kDiskNotReady, kPathFileAccessError, kPathFileAccessError, kPathFileAccessError,
         kPathFileAccessError, kPathFileAccessError, kDeviceFault}},
    // A write-protected disk and a file locked by another program.
    Row{EROFS,
        {kPermissionDenied, kPermissionDenied, kPermissionDenied, kPermissionDenied, kPermissionDenied,
         kPermissionDenied, kDeviceFault}},
    Row{EBUSY,
        {kPermissionDenied, kPermissionDenied, kPermissionDenied, kPermissionDenied, kPermissionDenied,
         kPermissionDenied, kDeviceTimeout}},
    Row{ETXTBSY,
        {kPermissionDenied, kPermissionDenied, kPermissionDenied, kPermissionDenied, kPermissionDenied,
         kPermissionDenied, kDeviceTimeout}},
    Row{EAGAIN,
        {kPermissionDenied, kPermissionDenied, kPermissionDenied, kPermissionDenied, kPermissionDenied,
         kPermissionDenied, kDeviceTimeout}},
    Row{ENOSPC,
        {kDeviceIoError, kDeviceIoError, kDeviceIoError, kTooManyFiles, kDeviceIoError, kDiskFull,
         kOutOfPaper}},
    Row{EDQUOT,
        {kDeviceIoError, kDeviceIoError, kDeviceIoError, kTooManyFiles, kDeviceIoError, kDiskFull,
         kOutOfPaper}},
    Row{EFBIG,
        {kDeviceIoError, kDeviceIoError, kDeviceIoError, kTooManyFiles, kDeviceIoError, kDiskFull,
         kDeviceFault}},
    Row{EMLINK,
        {kDeviceIoError, kTooManyFiles, kTooManyFiles, kTooManyFiles, kDeviceIoError, kDeviceIoError,
         kDeviceFault}},
    Row{EMFILE,
        {kTooManyFiles, kTooManyFiles, kTooManyFiles, kTooManyFiles, kTooManyFiles, kTooManyFiles,
         kTooManyFiles}},
    Row{ENFILE,
        {kTooManyFiles, kTooManyFiles, kTooManyFiles, kTooManyFiles, kTooManyFiles, kTooManyFiles,
         kTooManyFiles}},
    // The medium cannot be read; a failing write is a device failure.
    Row{EIO,
        {kDiskMediaError, kDiskMediaError, kDiskMediaError, kDeviceIoError, kDiskMediaError, kDeviceIoError,
         kDeviceFault}},
    Row{ENXIO,
        {kDiskNotReady, kDiskNotReady, kDiskNotReady, kDiskNotReady, kDiskNotReady, kDiskNotReady,
         kDeviceTimeout}},
    Row{ENODEV,
        {kDiskNotReady, kDiskNotReady, kDiskNotReady, kDiskNotReady, kDiskNotReady, kDiskNotReady,
         kDeviceTimeout}},
    Row{ENOMEDIUM,
        {kDiskNotReady, kDiskNotReady, kDiskNotReady, kDiskNotReady, kDiskNotReady, kDiskNotReady,
         kDeviceTimeout}},
    Row{ETIMEDOUT,
        {kDiskNotReady, kDiskNotReady, kDiskNotReady, kDiskNotReady, kDiskNotReady, kDiskNotReady,
         kDeviceTimeout}},
};

// Everything else: an open for reading that fails is "not found", a failed
// create or write an access error, a printer failure a device fault.
constexpr std::array<std::int16_t, kActions> kOtherwise{
    kDiskNotReady,  kDeviceIoError,       kFileNotFound, kPathFileAccessError,
    kDeviceIoError, kPathFileAccessError, kDeviceFault};

}  // namespace

std::int16_t errorCodeFor(HostAction action, int hostErrno) {
    const auto column = static_cast<std::size_t>(action);
    for (const Row& row : kTable) {
        if (row.hostErrno == hostErrno) return row.codes[column];
    }
    return kOtherwise[column];
}

}  // namespace korvalen
