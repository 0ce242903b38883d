#pragma once
// The command line of korvalen.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/clock.h"

namespace korvalen {

// The machine a capture runs on: the port, drive C, the clock and the
// scheduling, which the menu program and `korvalen capture` both take.
struct PlatformOptions {
    std::optional<std::filesystem::path> driveC;  // default: the per-user drive folder
    std::string port = "auto";
    std::optional<std::uint16_t> portBase;
    std::optional<std::filesystem::path> printer;
    std::optional<LocalTime> clock;
    std::int64_t delayStepNs = 1000;
    bool realtime = false;  // real-time scheduling, locked memory and a CPU of its own while capturing
};

struct Options : PlatformOptions {
    enum class Display { kWindow, kHeadless };
    Display display = Display::kWindow;
    std::string keys;
    std::optional<std::filesystem::path> keysFile;
    std::optional<std::filesystem::path> dumpFolder;
};

}  // namespace korvalen
