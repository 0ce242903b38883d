#pragma once
// A port whose eight input lines are a logic analyzer's channels: the device
// streams samples into a ring on its own thread, and this port hands them to
// the capture loop one per strobe, through the same register model as the
// simulated port (adapter_registers.h), so that the sampler and every loop work
// unchanged. The strobe only paces the taking: nothing is sent to the device.
//
// A sample is the next one the device delivered and the loop has not taken,
// waited for when the loop is ahead of the device. A loop that falls behind by
// more than the ring holds jumps to the newest sample. After a pause (Z) the
// port moves on by as many samples as the device's clock gave while the loop
// was away since the last pause (not counting a wait for a delivery), so that
// Z's samples lie as far apart as its loop takes a turn. A stream that ends
// unasked, or delivers nothing for the device's stall limit, raises 57
// (Device I/O error) mid-capture.
//
// The capture's timing is the device's (takeDeviceTimebase): its rate, how
// far apart the samples taken lie on its clock, and the longest stretch that
// the loop did not take, whether skipped or passed over.
//
// Taking a sample inlines into the capture loop: a compare with the end of
// what was delivered, one load from the ring, and the overwrite check. No
// lock, allocation or system call; the waiting and the jumps are out of line.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/port/adapter_registers.h"
#include "platform/port/analyzer_device.h"
#include "platform/port/port_io.h"
#include "platform/port/sample_ring.h"

namespace korvalen {

class AnalyzerPort final : public PortIo {
public:
    AnalyzerPort(std::uint16_t base, std::unique_ptr<AnalyzerDevice> device);

    [[nodiscard]] std::uint8_t read(std::uint16_t address) override { return registers_.read(address); }

    void write(std::uint16_t address, std::uint8_t value) override {
        registers_.write(address, value, [this] { return takeSample(); });
    }

    // The next sample, as the register model would give it to the sampler
    // after a strobe; the capture loops take it so, past the registers.
    [[nodiscard]] std::uint8_t takeSample() {
        if (next_ >= available_) [[unlikely]]
            waitForSamples();
        const std::uint8_t sample = ring_->at(next_);
        if (ring_->overwritten(next_)) [[unlikely]]
            return takeAfterOverrun();
        ++next_;
        return sample;
    }

    void beginCapture() override;
    void endCapture() noexcept override;
    void afterPause() override;
    [[nodiscard]] std::optional<DeviceTimebase> takeDeviceTimebase() override;
    [[nodiscard]] std::string describe() const override;

    // The device's number of the sample to be taken next (0 for a stream's first).
    [[nodiscard]] std::uint64_t nextSampleNumber() const { return next_; }

private:
    // Returns once next_ < available_; raises 57 when the stream ended or
    // stalled. next_ may lie beyond what was delivered after a pause.
    [[gnu::noinline]] void waitForSamples();
    [[gnu::noinline]] std::uint8_t takeAfterOverrun();
    void skipTo(std::uint64_t sample);
    // Moves on by `count` samples that the loop does not take.
    void passOver(std::uint64_t count);
    void restartTimebase();
    [[noreturn]] void failStream();

    AdapterRegisters registers_;
    std::unique_ptr<AnalyzerDevice> device_;
    SampleRing* ring_ = nullptr;   // set while a capture runs
    std::uint64_t next_ = 0;       // number of the next sample to take
    std::uint64_t available_ = 0;  // the samples before this one are known delivered

    // Since the timebase was last taken: where the loop stood, the samples it
    // skipped (more than a ring behind) and passed over (Z), the longest
    // stretch of them between two samples taken, and the stretch that the
    // latest move ended (still growing while next_ is where it ended).
    std::uint64_t timebaseStart_ = 0;
    std::uint64_t skipped_ = 0;
    std::uint64_t passedOver_ = 0;
    std::uint64_t longestStretch_ = 0;
    std::uint64_t stretch_ = 0;
    std::uint64_t stretchEnd_ = 0;

    // Z: when the loop's turn began, and the part of a sample that the turns
    // so far gave beyond whole ones. The first turn begins with the capture's
    // first sample.
    std::int64_t turnStartNs_ = 0;
    double samplesOwed_ = 0;
    bool turnStarted_ = false;
};

}  // namespace korvalen
