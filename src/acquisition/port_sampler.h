#pragma once
// Reading one eight-bit sample from the parallel port, with data line 0 as
// the per-sample strobe.
//
// Registers: base+0 data (write), base+1 status (read), base+2 control
// (write, and read back). Sample bits 0..3 are the control lines STROBE,
// AUTOFEED, INIT, SELECT IN (bits 0, 1, 3 inverted by the adapter); bits 4..7
// are the status lines SELECT, PAPER END, ACK, BUSY (BUSY inverted). ERROR
// and status bits 0..2 are not used. The control lines can be read as inputs
// only because the standard adapter's control outputs are open collector:
// writing 4 releases STROBE, AUTOFEED and SELECT IN to high so that the device
// can pull them low; on an actively driven port they read back as written.
//
// Templated on the concrete port so that the five accesses inline.

#include <cstdint>

#include "platform/errors.h"
#include "platform/platform.h"

namespace korvalen {

template <class Port>
class PortSampler {
public:
    // Raises 6 when the registers would lie past FFFFh (a base of FFFEh or
    // FFFFh); every other unsigned 16-bit base samples normally. Commands
    // construct the sampler right before their sampling loop, and its life is
    // the capture's: a streaming port starts or resumes its device here and
    // hears when the capture is over, however the loop is left.
    PortSampler(Port& port, std::uint16_t base, std::int16_t dataIdleValue, SampleCounter& counter)
        : port_(port),
          data_(base),
          status_(static_cast<std::uint16_t>(base + 1)),
          control_(static_cast<std::uint16_t>(base + 2)),
          idle_(static_cast<std::uint8_t>(dataIdleValue & 0xFF)),
          counter_(counter) {
        if (base > 0xFFFD) throw SystemError{errc::kOverflow};
        port_.beginCapture();
    }
    ~PortSampler() { port_.endCapture(); }
    PortSampler(const PortSampler&) = delete;
    PortSampler& operator=(const PortSampler&) = delete;

    [[nodiscard]] std::int16_t readSample() {
        if constexpr (kDeliversSamples) {
            return port_.takeSample();
        } else {
            port_.write(data_, 0);
            const unsigned statusNibble = (port_.read(status_) & 0xF0u) ^ 0x80u;
            port_.write(control_, 4);
            const unsigned controlNibble = (port_.read(control_) & 0x0Fu) ^ 0x0Bu;
            return static_cast<std::int16_t>(controlNibble | statusNibble);
        }
    }

    void releaseStrobe() {
        if constexpr (!kDeliversSamples) port_.write(data_, idle_);
        ++counter_.taken;
    }

private:
    // A port that delivers whole samples (a logic analyzer) has no strobe to
    // drive and no registers worth the round trip: the sample is taken as it
    // came, which is what its register model would give back.
    static constexpr bool kDeliversSamples = requires(Port & port) { port.takeSample(); };

    Port& port_;
    std::uint16_t data_;
    std::uint16_t status_;
    std::uint16_t control_;
    std::uint8_t idle_;
    SampleCounter& counter_;
};

}  // namespace korvalen
