#pragma once
// The program's failures. Every failing operation raises SystemError with the
// error code the user sees on the error screen; only the main loop catches it.

#include <cstdint>
#include <string_view>

namespace korvalen {

namespace errc {
inline constexpr std::int16_t kIllegalFunctionCall = 5;
inline constexpr std::int16_t kOverflow = 6;
inline constexpr std::int16_t kSubscriptOutOfRange = 9;
inline constexpr std::int16_t kTypeMismatch = 13;
inline constexpr std::int16_t kStringTooLong = 15;
inline constexpr std::int16_t kDeviceTimeout = 24;
inline constexpr std::int16_t kDeviceFault = 25;
inline constexpr std::int16_t kOutOfPaper = 27;
inline constexpr std::int16_t kFileNotFound = 53;
inline constexpr std::int16_t kFileAlreadyOpen = 55;
inline constexpr std::int16_t kDeviceIoError = 57;
inline constexpr std::int16_t kDiskFull = 61;
inline constexpr std::int16_t kInputPastEnd = 62;
inline constexpr std::int16_t kBadFileName = 64;
inline constexpr std::int16_t kTooManyFiles = 67;
inline constexpr std::int16_t kDeviceUnavailable = 68;
inline constexpr std::int16_t kPermissionDenied = 70;
inline constexpr std::int16_t kDiskNotReady = 71;
inline constexpr std::int16_t kDiskMediaError = 72;
inline constexpr std::int16_t kPathFileAccessError = 75;
inline constexpr std::int16_t kPathNotFound = 76;
}  // namespace errc

// Raised by any operation that fails; carries the code of the error screen.
struct SystemError {
    std::int16_t code = 0;
};

// The name the program gives an error code ("Overflow" for 6), or
// "Unprintable error" for a code it never raises.
[[nodiscard]] std::string_view errorName(int code);

// Unwinds to main() when the program ends (Q, after Break, a fatal error,
// the window closed); main() closes the channels and restores the display.
struct ProgramEnd {};

// Raised by the keyboard when Ctrl+Break is seen; the shell shows "*Break*"
// and then ends the program.
struct BreakSignal {};

}  // namespace korvalen
