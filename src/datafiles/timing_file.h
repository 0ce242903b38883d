#pragma once
// The timing of a saved capture, kept beside its capture file in a hidden
// file of the same folder (".timing.RUN1" beside RUN1), because the capture
// file has no room for it and stays byte for byte what it always was.
//
// The timing file names the capture file's size and the hash of its bytes.
// A capture file changed or replaced since (by an editor, a copy, another
// program) no longer matches, and its timing is ignored: a file loads
// without timing rather than with another capture's.
//
//   KORVALEN capture timing 1
//   capture-size 51234
//   capture-fnv1a64 0123456789abcdef
//   started 2026-12-20T09:30:15.000000
//   samples 12800
//   elapsed-ns 68293010
//   rate-hz 187427.36
//   largest-gap-ns 41000       ("unknown" when the capture could not tell)

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/file_identity.h"
#include "platform/timing/capture_timing.h"

namespace korvalen {

class DosFileSystem;

inline constexpr std::string_view kTimingKind = "timing";
// A timing file is a few hundred bytes; anything longer under its name is not one.
inline constexpr std::size_t kTimingFileMaxBytes = 4096;
// A capture file is at most about 100 kB; a larger file is never one this
// program saved, and is not read through to be identified.
inline constexpr std::size_t kCaptureFileMaxBytes = 1 << 20;

[[nodiscard]] std::string timingFileText(const CaptureTiming& timing, const FileIdentity& capture);
// nullopt when the text is not a timing file, is one for another capture
// file, or holds figures no capture can have (isPlausibleTiming).
[[nodiscard]] std::optional<CaptureTiming> parseTimingFile(std::string_view text,
                                                           const FileIdentity& capture);

// After the capture file at `path` was written with `captureBytes`: its
// timing beside it, or, for a buffer without timing, none (an older one goes).
// Best effort: when the timing cannot be written the capture stays saved, no
// temporary is left, and an older timing file goes as well.
void writeTimingBeside(DosFileSystem& files, std::string_view path, std::string_view captureBytes,
                       const std::optional<CaptureTiming>& timing);
// The timing of the capture file at `path`, when it has one that matches it.
[[nodiscard]] std::optional<CaptureTiming> readTimingBeside(DosFileSystem& files, std::string_view path);
[[nodiscard]] std::optional<CaptureTiming> readTimingBesideHostFile(const std::filesystem::path& path);

}  // namespace korvalen
