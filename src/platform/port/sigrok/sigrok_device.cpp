/*
 * Opens a logic analyzer through libsigrok, keeps it configured and hands out the ring that an
 * Acquisition fills. The constructor and reopen() both go through openDevice(), which scans,
 * opens, configures and builds the channel map. startStreaming() resumes a paused acquisition when
 * it can; otherwise it finishes the old one, reopens the device after a failure and starts a new
 * one. Two flags steer this: needsReopen_ asks for a fresh scan before the next stream, and
 * abandoned_ makes every later startStreaming() throw once an acquisition would not stop.
 */
#include "platform/port/sigrok/sigrok_device.h"

#include <algorithm>
#include <cstdio>

#include "platform/errors.h"
#include "platform/port/sigrok/sigrok_config.h"
#include "platform/port/sigrok/sigrok_log.h"
#include "platform/port/sigrok/sigrok_values.h"

namespace korvalen::sigrok {
namespace {

// The ring holds a quarter of a second (a driver delivers in bursts: the
// demo every 100 ms, USB analyzers a transfer at a time), at least 1 MiB and
// at most 64 MiB; past that a loop that falls behind skips.
constexpr std::uint64_t kRingSeconds = 4;  // 1 / 4 s
constexpr std::size_t kRingMinimum = std::size_t{1} << 20;
constexpr std::size_t kRingMaximum = std::size_t{64} << 20;
// A stream that delivers nothing for ten sample periods, and at least two
// seconds, has failed; USB analyzers and the demo deliver every 100 ms at most.
constexpr std::int64_t kStallFloorNs = 2'000'000'000;
constexpr std::int64_t kStallPeriods = 10;

std::string connectionOf(const sr_dev_inst* device) {
    const char* connection = sr_dev_inst_connid_get(device);
    return connection == nullptr ? std::string() : std::string(connection);
}

// scanLogicDevices() clears the log line just before it scans, so a line found here is fresh and
// says more than the general hint.
std::string noDeviceText(const std::string& what) {
    const std::string line = lastLogLine();
    if (!line.empty()) return what + ": " + line;
    return what +
           " (plugged in, with permission to open it? the README's section on USB logic analyzers helps)";
}

// At 24 MHz this gives 24,000,000 / 4 = 6,000,000, within the bounds; 1 MHz gives 250,000, raised
// to 1,048,576, and 500 MHz gives 125,000,000, cut to 67,108,864.
std::size_t ringCapacityFor(std::uint64_t rateHz) {
    return std::clamp<std::size_t>(static_cast<std::size_t>(rateHz / kRingSeconds), kRingMinimum,
                                   kRingMaximum);
}

std::string bitsText(std::size_t count) {
    return count == 1 ? "bit 0" : "bits 0.." + std::to_string(count - 1);
}

}  // namespace

SigrokDevice::SigrokDevice(const SigrokRequest& request)
    : library_(std::make_shared<Library>()), request_(request) {
    if (!request_.driver.empty()) driver_ = library_->driver(request_.driver);
    try {
        openDevice({});
    } catch (const OpenError&) {
        // No destructor runs for a constructor that throws, so a device that was opened before
        // configure() refused a setting is closed here.
        closeDevice();
        throw;
    }
    // From here on libsigrok's errors are printed as they come; during the first opening they
    // travel in the OpenError text instead.
    echoLogErrors(true);
}

SigrokDevice::~SigrokDevice() {
    // The acquisition has to end before its device is closed. When finish() fails, abandon() sets
    // abandoned_ and the device stays open.
    if (acquisition_ && !acquisition_->finish()) abandon();
    acquisition_.reset();
    if (!abandoned_) closeDevice();
}

void SigrokDevice::openDevice(const std::string& preferred) {
    std::set<std::string> scanKeys;
    std::vector<sr_dev_inst*> found;
    if (driver_ != nullptr) {
        found = scanLogicDevices(driver_, request_.options, scanKeys);
        if (found.empty())
            throw OpenError(noDeviceText(std::string("no ") + driver_->name + " device found"));
    } else {
        const std::vector<sr_dev_driver*> drivers = library_->logicDrivers(Library::Drivers::kAnalyzers);
        for (sr_dev_driver* driver : drivers) {
            found = scanLogicDevices(driver, {}, scanKeys);
            if (found.empty()) continue;
            driver_ = driver;
            break;
        }
        if (found.empty())
            throw OpenError("no logic analyzer found by libsigrok's " + std::to_string(drivers.size()) +
                            " analyzer drivers (a scan leaves out the demo and mixed-signal oscilloscopes: "
                            "name the driver, as in --port sigrok:demo)");
    }
    auto chosen = std::find_if(found.begin(), found.end(),
                               [&](const sr_dev_inst* device) { return connectionOf(device) == preferred; });
    // With no match, as when a USB device came back at a new address, the first device found is
    // taken.
    if (preferred.empty() || chosen == found.end()) chosen = found.begin();
    sr_dev_inst* device = *chosen;

    clearLastLogLine();
    const int rc = sr_dev_open(device);
    if (rc != SR_OK) throw OpenError(failureText("open " + deviceName(device), rc));
    // Stored before configure() runs, so that closeDevice() can reach the open device if a setting
    // is refused.
    device_ = device;
    const Configured configured = configure(device, request_, scanKeys);
    rateHz_ = configured.rateHz;
    channels_ = configured.channels;
    std::vector<int> indices;
    // The order of channels_ fixes the bits: chosen channels with indices 4 and 6 become bits 0
    // and 1.
    for (const AnalyzerChannel& channel : channels_) indices.push_back(channel.index);
    map_ = std::make_unique<ChannelMap>(indices);
    // On a reopen `preferred` refers to this very string, so it may change only after the search
    // above.
    connection_ = connectionOf(device);
    description_ = std::string("sigrok ") + driver_->name + " (" + deviceName(device) +
                   "): " + channelNames(channels_) + " as " + bitsText(channels_.size()) + " at " +
                   rateText(rateHz_);
    if (found.size() > 1)
        description_ += "; the first of " + std::to_string(found.size()) + " found (conn= picks another)";
}

void SigrokDevice::closeDevice() noexcept {
    if (device_ == nullptr) return;
    sr_dev_close(device_);
    device_ = nullptr;
}

void SigrokDevice::reopen() {
    // Comes first because sr_dev_clear() frees the instance that device_ points to.
    closeDevice();
    // Drops the driver's old instances, so that the scan finds the device
    // afresh (a USB device plugged back in has a new address).
    sr_dev_clear(driver_);
    openDevice(connection_);
    // Reached only when openDevice() succeeded; after a throw the flag stays set and the next
    // startStreaming() tries again.
    needsReopen_ = false;
}

void SigrokDevice::abandon() {
    abandoned_ = true;
    acquisition_.reset();
    std::fprintf(stderr, "korvalen: sigrok: %s did not stop; it is left alone until the program ends\n",
                 driver_->name);
}

StreamStart SigrokDevice::startStreaming() {
    if (abandoned_) throw SystemError{errc::kDeviceIoError};
    // A paused acquisition goes on with the ring it has, returned with false; a new acquisition's
    // ring is returned with true.
    if (acquisition_ && !needsReopen_ && acquisition_->resume()) return {&acquisition_->ring(), false};
    if (acquisition_) {
        if (acquisition_->endedUnasked()) needsReopen_ = true;
        if (!acquisition_->finish()) {
            abandon();
            throw SystemError{errc::kDeviceIoError};
        }
        // Destroyed before reopen() replaces device_ and map_, both of which it was given.
        acquisition_.reset();
    }
    if (needsReopen_) {
        try {
            reopen();
        } catch (const OpenError& error) {
            std::fprintf(stderr, "korvalen: sigrok: %s\n", error.what());
            throw SystemError{errc::kDeviceIoError};
        }
    }
    acquisition_ = std::make_unique<Acquisition>(library_, device_, *map_, ringCapacityFor(rateHz_));
    return {&acquisition_->ring(), true};
}

void SigrokDevice::captureEnded() noexcept {
    if (acquisition_) acquisition_->pause();
}

// Marks the failure and asks for a stop; finish() follows in the next startStreaming() or in the
// destructor.
void SigrokDevice::streamFailed() noexcept {
    needsReopen_ = true;
    if (acquisition_) acquisition_->requestStop();
}

// At 1 Hz ten periods last 10 s and exceed the floor; from 5 Hz up they last 2 s or less and the
// floor holds. A rate of 0 takes the floor, which avoids a division by zero.
std::chrono::nanoseconds SigrokDevice::stallLimit() const {
    const std::int64_t periods =
        rateHz_ == 0 ? kStallFloorNs : kStallPeriods * 1'000'000'000 / static_cast<std::int64_t>(rateHz_);
    return std::chrono::nanoseconds(std::max(kStallFloorNs, periods));
}

}  // namespace korvalen::sigrok
