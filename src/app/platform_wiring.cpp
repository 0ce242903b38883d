/*
 * Turns parsed options into the parts of a running platform. The free functions check or prepare
 * one choice each, and the caller passes their results to WiredPlatform, which opens the port and
 * binds everything together. Choices that cannot work leave as BadOptions, in several places
 * converted from the std::invalid_argument of the layer below, so that main can answer with status
 * 2. Notices go to stderr, which keeps stdout for the analyzer list.
 */
#include "app/platform_wiring.h"

#include <cstdio>
#include <stdexcept>
#include <string>

#include "app/command_line.h"
#include "app/drive_folder.h"
#include "platform/port/sigrok_glue.h"
#include "platform/timing/capture_clock.h"
#include "platform/timing/realtime_scheduling.h"

namespace korvalen {

namespace {

// Whether --port leaves the choice of a device to the program (auto, or a
// bare sigrok that takes the first analyzer found): then which one it took
// is worth a line even in a quiet run.
[[nodiscard]] bool leavesTheChoice(const PortRequest& request) {
    return request.kind == PortKind::kAuto ||
           (request.kind == PortKind::kSigrok && request.sigrok.driver.empty());
}

[[nodiscard]] PortSelection openChosenPort(const PlatformOptions& options, const PortRequest& portRequest,
                                           Notices notices) {
    PortSelection port;
    try {
        port = openPort(portRequest, options.portBase, KernelPaths{}, loadSigrokGlue);
    } catch (const std::invalid_argument& error) {
        // Only invalid_argument becomes a BadOptions; another exception from opening the port
        // passes through and ends in status 1.
        throw BadOptions(error.what());
    }
    // With kChoicesOnly, auto still prints its notice, while a sigrok request that names a driver
    // stays silent.
    const bool said = notices == Notices::kAll || leavesTheChoice(portRequest);
    if (said && !port.notice.empty()) std::fprintf(stderr, "korvalen: %s\n", port.notice.c_str());
    return port;
}

[[nodiscard]] std::unique_ptr<Clock> clockFor(const PlatformOptions& options) {
    if (options.clock) return std::make_unique<FixedClock>(*options.clock);
    return std::make_unique<SystemClock>();
}

}  // namespace

std::filesystem::path driveFolderFor(const PlatformOptions& options) {
    // Only the default folder is created on demand; one named with --drive-c must already exist.
    if (!options.driveC) return defaultDriveFolder();
    if (!std::filesystem::is_directory(*options.driveC)) {
        throw BadOptions("--drive-c: " + options.driveC->string() + " is not a folder");
    }
    return *options.driveC;
}

PortRequest checkedPortRequest(const PlatformOptions& options) {
    try {
        return parsePortRequest(options.port);
    } catch (const std::invalid_argument& error) {
        throw BadOptions(error.what());
    }
}

bool asksForAnalyzerList(const PortRequest& request) {
    return request.kind == PortKind::kSigrok && request.sigrok.listing;
}

int listAnalyzers(const SigrokRequest& request) {
    std::string whyNot;
    const SigrokGlue* glue = loadSigrokGlue(whyNot);
    // A null glue means sigrok could not be loaded, and `whyNot` then carries the reason into the
    // message.
    if (glue == nullptr) throw BadOptions("--port sigrok: not available: " + whyNot);
    const SigrokListing listing = glue->list(request);
    if (!listing.error.empty()) throw BadOptions("--port sigrok: " + listing.error);
    std::fputs(listing.text.c_str(), stdout);
    return 0;
}

std::unique_ptr<CaptureScheduling> realtimeFor(const PlatformOptions& options, bool window) {
    // Null is a valid result: WiredPlatform answers it with ordinaryScheduling().
    if (!options.realtime) return nullptr;
    RealtimeSetup setup;
    try {
        setup = setUpRealtime(window);
    } catch (const std::invalid_argument& error) {
        throw BadOptions(error.what());
    }
    // Printed whether or not `scheduling` is set, so a refusal can be explained while the run goes
    // on without it.
    for (const std::string& notice : setup.notices) std::fprintf(stderr, "korvalen: %s\n", notice.c_str());
    return std::move(setup.scheduling);
}

// Members are initialised in the order the class declares them, not the order written here. clock_
// must therefore stay ahead of console_, which takes *clock_, and platform_ must stay last, as it
// is built from the port, the console and the files. A port that fails to open throws before the
// others are made.
WiredPlatform::WiredPlatform(const PlatformOptions& options, const PortRequest& portRequest,
                             const std::filesystem::path& driveFolder, VirtualScreen& screen,
                             Keyboard& keyboard, SampleCounter& samples, CaptureScheduling* realtime,
                             Notices notices)
    : port_(openChosenPort(options, portRequest, notices)),
      clock_(clockFor(options)),
      console_(screen, keyboard, *clock_),
      files_(driveFolder, options.printer),
      platform_{console_,
                *port_.port,
                files_,
                samples,
                port_.firmwareWord,
                options.delayStepNs,
                systemCaptureClock(),
                realtime != nullptr ? *realtime : ordinaryScheduling()} {}

}  // namespace korvalen
