#pragma once
// A logic analyzer through libsigrok, as the device side of an AnalyzerPort:
// found and configured once at start-up, streaming while captures run, and
// re-opened (scanned again, so that a device plugged back in is found) before
// the capture after a failure.

#include <libsigrok/libsigrok.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/port/analyzer_device.h"
#include "platform/port/sigrok/channel_map.h"
#include "platform/port/sigrok/sigrok_acquisition.h"
#include "platform/port/sigrok/sigrok_library.h"
#include "platform/port/sigrok_request.h"

namespace korvalen::sigrok {

class SigrokDevice final : public AnalyzerDevice {
public:
    // The device that --port names, with its settings, or the first device a scan finds
    // when it names no driver. Throws OpenError.
    explicit SigrokDevice(const SigrokRequest& request);
    ~SigrokDevice() override;
    SigrokDevice(const SigrokDevice&) = delete;
    SigrokDevice& operator=(const SigrokDevice&) = delete;

    [[nodiscard]] StreamStart startStreaming() override;
    void captureEnded() noexcept override;
    void streamFailed() noexcept override;
    [[nodiscard]] std::uint64_t samplerateHz() const override { return rateHz_; }
    [[nodiscard]] std::chrono::nanoseconds stallLimit() const override;
    [[nodiscard]] std::string describe() const override { return description_; }

private:
    // Scans, opens and configures; `preferred` is the connection of the
    // device opened before, chosen again when it is among those found.
    void openDevice(const std::string& preferred);
    void closeDevice() noexcept;
    void reopen();
    // The acquisition's thread did not end: libsigrok may still be running in
    // it, so nothing it uses is touched again.
    void abandon();

    std::shared_ptr<Library> library_;
    SigrokRequest request_;
    sr_dev_driver* driver_ = nullptr;
    sr_dev_inst* device_ = nullptr;
    std::uint64_t rateHz_ = 0;
    std::vector<AnalyzerChannel> channels_;
    std::unique_ptr<ChannelMap> map_;
    std::string connection_;
    std::string description_;
    std::unique_ptr<Acquisition> acquisition_;
    bool needsReopen_ = false;
    bool abandoned_ = false;
};

}  // namespace korvalen::sigrok
