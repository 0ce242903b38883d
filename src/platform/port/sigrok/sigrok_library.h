#pragma once
// libsigrok itself: one context from sr_init to sr_exit, its drivers, and the
// scan that finds their devices. Shared by the device and its acquisition, so
// that a context outlives every thread that may still be inside it.

#include <libsigrok/libsigrok.h>
#include <sched.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/port/sigrok/channel_map.h"
#include "platform/port/sigrok_request.h"

namespace korvalen::sigrok {

// A device that cannot be opened as asked: one line, what and why.
class OpenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Library {
public:
    // Throws OpenError when libsigrok cannot start.
    Library();
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    [[nodiscard]] sr_context* context() const { return context_; }
    // The CPUs the program could run on when libsigrok started, before a
    // capture under --realtime took one for the logic thread alone; none
    // when that could not be asked.
    [[nodiscard]] const cpu_set_t& startCpus() const { return startCpus_; }

    // The driver of that name, initialised; OpenError naming the drivers there are.
    [[nodiscard]] sr_dev_driver* driver(const std::string& name);
    // The drivers of devices with logic channels, initialised: all of them
    // with the demo last, or the analyzers alone, which a scan for a device
    // looks through. That leaves out the demo and the mixed-signal
    // oscilloscopes, whose drivers take some 4 ms each to look for
    // instruments on the network and USBTMC while the others together take 1.
    enum class Drivers { kAll, kAnalyzers };
    [[nodiscard]] std::vector<sr_dev_driver*> logicDrivers(Drivers which);

    // A thread was left inside libsigrok: sr_exit would pull the ground from
    // under it, so the context is kept until the process ends.
    void keepForever() { keptForever_ = true; }

private:
    void initialise(sr_dev_driver* driver);

    sr_context* context_ = nullptr;
    cpu_set_t startCpus_{};
    std::set<sr_dev_driver*> initialised_;
    bool keptForever_ = false;
};

inline constexpr const char* kDemoDriver = "demo";

// The devices of a driver that have logic channels, scanned with the --port
// scan options (conn=, logic_channels= ...); `scanKeys` tells the caller
// which options those were. OpenError when an option cannot be used.
[[nodiscard]] std::vector<sr_dev_inst*> scanLogicDevices(sr_dev_driver* driver,
                                                         const std::vector<SigrokOption>& options,
                                                         std::set<std::string>& scanKeys);

[[nodiscard]] std::vector<AnalyzerChannel> channelsOf(const sr_dev_inst* device);
// "Saleae Logic, conn 3.5": vendor, model, version and connection, as known,
// fit for a terminal (they come from the device's own descriptors).
[[nodiscard]] std::string deviceName(const sr_dev_inst* device);
// The same from the parts, any of them null or empty.
[[nodiscard]] std::string deviceName(const char* vendor, const char* model, const char* version,
                                     const char* connection);
// "samplerate, pattern": the names of config keys.
[[nodiscard]] std::string keyNames(const std::vector<std::uint32_t>& keys);

// The options a driver takes when it scans (conn, logic_channels ...),
// those that would end a stream by themselves left out.
[[nodiscard]] std::vector<std::uint32_t> scanKeysOf(const sr_dev_driver* driver);

// Settings that end a stream by themselves (limits, frames, the continuous
// switch): refused, since a capture streams until it ends.
[[nodiscard]] bool endsTheStream(std::uint32_t key);

}  // namespace korvalen::sigrok
