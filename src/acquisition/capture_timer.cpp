/*
 * Turns the differences between two sets of readings, taken by start() and finish(), into one
 * capture's timing, so the two calls must enclose the sampling that fills the stamper. The block
 * stamps give the figures when the span yields a tick length, and its monotonic time does
 * otherwise. A device timebase then replaces every figure but the sample count.
 */
#include "acquisition/capture_timer.h"

#include <cmath>

#include "platform/console.h"
#include "platform/platform.h"
#include "platform/port/port_io.h"
#include "platform/timing/nanoseconds.h"

namespace korvalen {

CaptureTimer::CaptureTimer(Platform& platform) : platform_(platform), stamper_(platform.captureClock) {}

void CaptureTimer::start() {
    begin_ = stamper_.clock().beginSpan();
    started_ = platform_.console.localTime();
    takenBefore_ = platform_.samples.taken;
    // What the device missed before this capture is not this capture's gap.
    (void)platform_.port.takeDeviceTimebase();
}

CaptureTiming CaptureTimer::finish() {
    CaptureClock& clock = stamper_.clock();
    // Read first, so that closing the span does not count as sampling time.
    const std::uint64_t endTicks = clock.ticks();
    const ClockSpan span = clock.endSpan(begin_);
    const std::uint64_t taken = platform_.samples.taken - takenBefore_;
    TimingFigures figures = span.nanosecondsPerTick ? timingFigures(stamper_.stamps(), begin_.ticks, endTicks,
                                                                    taken, *span.nanosecondsPerTick)
                                                    : monotonicFigures(span.monotonicNs, taken);
    // At 1,000,000 Hz and 2 samples apart, a sample takes 2,000 ns; with 12,800 kept of 20,000
    // taken, the oldest lies 14.4 ms after the start.
    if (const auto device = platform_.port.takeDeviceTimebase(); device && device->sampleRateHz > 0) {
        const double nsPerSample = device->samplesApart / device->sampleRateHz * kNsPerSecond;
        figures.rateHz = device->sampleRateHz / device->samplesApart;
        figures.elapsedNs = std::llround(static_cast<double>(figures.samples) * nsPerSample);
        figures.oldestSampleNs = std::llround(static_cast<double>(taken - figures.samples) * nsPerSample);
        figures.largestGapNs = std::llround(device->longestGapSamples / device->sampleRateHz * kNsPerSecond);
    }
    // A wrapped capture's timing starts at the oldest sample it kept.
    return {laterBy(started_, figures.oldestSampleNs / kNsPerMicrosecond), figures.samples, figures.elapsedNs,
            figures.rateHz, figures.largestGapNs};
}

}  // namespace korvalen
