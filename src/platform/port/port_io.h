#pragma once
// Processor I/O-port access to the parallel port, behind one small interface.
// Each backend is a `final` class whose read/write are cheap enough to inline;
// capture loops select the concrete backend once per command (see
// port_dispatch.h) so that a sample costs no more than its five port accesses.

#include <cstdint>
#include <optional>
#include <string>

namespace korvalen {

// The timebase of a port whose samples come from a device at the device's
// own clock, such as a logic analyzer feeding a ring: a capture's samples lie
// on that clock, so its rate follows from the device's, exactly, and its gaps
// are the device's samples that the loop did not take.
struct DeviceTimebase {
    double sampleRateHz = 0;  // the device's clock
    // The device's samples from one sample taken to the next, on average: 1
    // when the loop takes every sample, more when it pauses between two (Z).
    double samplesApart = 1;
    // The device's samples beyond that in the longest stretch between two
    // samples taken since the previous call: the loop fell more than the
    // ring behind, or a pause ran long.
    double longestGapSamples = 0;
};

class PortIo {
public:
    virtual ~PortIo() = default;
    [[nodiscard]] virtual std::uint8_t read(std::uint16_t address) = 0;
    virtual void write(std::uint16_t address, std::uint8_t value) = 0;
    // One line for messages: which backend and which port ("ppdev /dev/parport0").
    [[nodiscard]] virtual std::string describe() const = 0;
    // Asked once when a capture starts and once when it ends; a port without a
    // clock of its own (every register port) has none, and the capture is
    // timed with the processor's clock.
    [[nodiscard]] virtual std::optional<DeviceTimebase> takeDeviceTimebase() { return std::nullopt; }

    // A capture's samples lie between these two. A port fed by a streaming
    // device starts or resumes the stream here (and may raise 57); a port
    // whose registers are the lines themselves needs neither.
    virtual void beginCapture() {}
    virtual void endCapture() noexcept {}
    // The capture loop paused (Z). A port fed by a streaming device passes
    // over what the device sampled meanwhile, as the lines of a parallel
    // port go on changing while nobody reads them.
    virtual void afterPause() {}
};

}  // namespace korvalen
