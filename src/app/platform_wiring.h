#pragma once
// The platform of a run put together from the options that the menu program
// and `korvalen capture` share: drive C, the port, the clock, the scheduling.
// A choice that cannot work is BadOptions (one line, exit status 2); what the
// port's choice and --realtime have to say goes to stderr as one line each.

#include <filesystem>
#include <memory>

#include "app/options.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files/dos_file_system.h"
#include "platform/platform.h"
#include "platform/port/port_factory.h"
#include "platform/timing/capture_scheduling.h"

namespace korvalen {

// --drive-c when it is a folder, else the per-user drive folder (made on first use).
[[nodiscard]] std::filesystem::path driveFolderFor(const PlatformOptions& options);
// --port, or BadOptions for a malformed one, before anything starts.
[[nodiscard]] PortRequest checkedPortRequest(const PlatformOptions& options);
// --port sigrok:? and sigrok:DRIVER:?: the run lists the logic analyzers found and ends.
[[nodiscard]] bool asksForAnalyzerList(const PortRequest& request);
// The list on stdout; the exit status.
[[nodiscard]] int listAnalyzers(const SigrokRequest& request);
// nullptr without --realtime, or when the program may not have it.
[[nodiscard]] std::unique_ptr<CaptureScheduling> realtimeFor(const PlatformOptions& options, bool window);

// What the port's choice says on stderr: always, or (a quiet run) only which
// device the program took when --port left that to it.
enum class Notices { kAll, kChoicesOnly };

class WiredPlatform {
public:
    // Opens the port of `portRequest`; the screen, keyboard, counter and scheduling are the caller's.
    WiredPlatform(const PlatformOptions& options, const PortRequest& portRequest,
                  const std::filesystem::path& driveFolder, VirtualScreen& screen, Keyboard& keyboard,
                  SampleCounter& samples, CaptureScheduling* realtime, Notices notices = Notices::kAll);
    WiredPlatform(const WiredPlatform&) = delete;
    WiredPlatform& operator=(const WiredPlatform&) = delete;

    [[nodiscard]] Platform& platform() { return platform_; }

private:
    PortSelection port_;
    std::unique_ptr<Clock> clock_;
    Console console_;
    DosFileSystem files_;
    Platform platform_;
};

}  // namespace korvalen
