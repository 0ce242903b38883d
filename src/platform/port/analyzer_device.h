#pragma once
// The device side of a logic-analyzer port: something that streams eight-bit
// samples into a SampleRing from a thread of its own (libsigrok's acquisition,
// or a test double). The port drives it from the logic thread, once per
// capture, never per sample.

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/port/sample_ring.h"

namespace korvalen {

struct StreamStart {
    SampleRing* ring = nullptr;
    // True when the stream begins at sample 0 of this ring; false when it
    // goes on from where the last capture left it.
    bool fresh = true;
};

class AnalyzerDevice {
public:
    virtual ~AnalyzerDevice() = default;

    // A capture begins: keeps a stream that is still running, else starts one,
    // re-opening the device first when it failed. Throws SystemError (57)
    // when the device cannot deliver.
    [[nodiscard]] virtual StreamStart startStreaming() = 0;
    // No capture takes samples now; the device may stop streaming after a while.
    virtual void captureEnded() noexcept = 0;
    // The stream ended unasked or stalled: the device is to be re-opened
    // before the next capture. Never waits for the device's thread.
    virtual void streamFailed() noexcept = 0;

    // Samples per second of the device's own clock.
    [[nodiscard]] virtual std::uint64_t samplerateHz() const = 0;
    // How long a stream may deliver nothing before the device counts as gone.
    [[nodiscard]] virtual std::chrono::nanoseconds stallLimit() const = 0;
    // One line: driver, device, channels, rate.
    [[nodiscard]] virtual std::string describe() const = 0;
};

}  // namespace korvalen
