/*
 * Turns an error code into the text shown for it by searching a fixed table from the top.
 */
#include "platform/errors.h"

#include <array>
#include <utility>

namespace korvalen {

std::string_view errorName(int code) {
    // The size must match the number of rows: with too few rows the array is filled up with pairs
    // of 0 and an empty name, and code 0 would then find that name. The views point at string
    // literals, so a returned name stays valid for the whole run.
    static constexpr std::array<std::pair<int, std::string_view>, 21> kNames{{
        {errc::kIllegalFunctionCall, "Illegal function call"},
        {errc::kOverflow, "Overflow"},
        {errc::kSubscriptOutOfRange, "Subscript out of range"},
        {errc::kTypeMismatch, "Type mismatch"},
        {errc::kStringTooLong, "String too long"},
        {errc::kDeviceTimeout, "Device timeout"},
        {errc::kDeviceFault, "Device fault"},
        {errc::kOutOfPaper, "Out of paper"},
        {errc::kFileNotFound, "File not found"},
        {errc::kFileAlreadyOpen, "File already open"},
        {errc::kDeviceIoError, "Device I/O error"},
        {errc::kDiskFull, "Disk full"},
        {errc::kInputPastEnd, "Input past end of file"},
        {errc::kBadFileName, "Bad file name"},
        {errc::kTooManyFiles, "Too many files"},
        {errc::kDeviceUnavailable, "Device unavailable"},
        {errc::kPermissionDenied, "Permission denied"},
        {errc::kDiskNotReady, "Disk not ready"},
        {errc::kDiskMediaError, "Disk-media error"},
        {errc::kPathFileAccessError, "Path/File access error"},
        {errc::kPathNotFound, "Path not found"},
    }};
    for (const auto& [number, name] : kNames) {
        if (number == code) return name;
    }
    // Reached for a code without a row, such as 1.
    return "Unprintable error";
}

}  // namespace korvalen
