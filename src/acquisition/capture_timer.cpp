#include "acquisition/capture_timer.h"

#include <cmath>

#include "platform/console.h"
#include "platform/platform.h"
#include "platform/port/port_io.h"

namespace korvalen {

namespace {

constexpr double kNsPerSecond = 1e9;

}  // namespace

CaptureTimer::CaptureTimer(Platform& platform) : platform_(platform), stamper_(platform.captureClock) {}

void CaptureTimer::start() {
    started_ = platform_.console.localTime();
    takenBefore_ = platform_.samples.taken;
    // What the device missed before this capture is not this capture's gap.
    (void)platform_.port.takeDeviceTimebase();
}

CaptureTiming CaptureTimer::finish() {
    CaptureClock& clock = stamper_.clock();
    const std::uint64_t endTicks = clock.ticks();
    const std::uint64_t taken = platform_.samples.taken - takenBefore_;
    const TimingFigures figures =
        timingFigures(stamper_.stamps(), endTicks, taken, clock.nanosecondsPerTick());
    CaptureTiming timing{started_, figures.samples, figures.elapsedNs, figures.rateHz, figures.largestGapNs};
    if (const auto device = platform_.port.takeDeviceTimebase(); device && device->sampleRateHz > 0) {
        const double secondsPerSample = device->samplesApart / device->sampleRateHz;
        timing.rateHz = device->sampleRateHz / device->samplesApart;
        timing.elapsedNs =
            std::llround(static_cast<double>(timing.samples) * secondsPerSample * kNsPerSecond);
        timing.largestGapNs = std::llround(device->longestGapSamples / device->sampleRateHz * kNsPerSecond);
    }
    return timing;
}

}  // namespace korvalen
