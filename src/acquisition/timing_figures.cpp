#include "acquisition/timing_figures.h"

#include <algorithm>
#include <cmath>

#include "platform/timing/capture_timing.h"

namespace korvalen {

namespace {

// Of fewer whole blocks the typical period could be the stalled one's.
constexpr std::size_t kFewestTypicalBlocks = 2;

// A sample number of the capture (0 for its first) and the tick at which it was about to be taken.
struct Checkpoint {
    std::uint64_t sample = 0;
    std::uint64_t ticks = 0;
};

// The stamps of the samples in the buffer, oldest first, and the end.
class Checkpoints {
public:
    Checkpoints(const BlockStamps& stamps, std::uint64_t endTicks, std::uint64_t taken) {
        constexpr std::uint64_t kRing = kCaptureLength;
        // After a wrap the oldest sample in the buffer sits at the stop
        // position; the first whole block from there on starts the list.
        const std::uint64_t stop = taken % kRing;
        const std::uint64_t oldestBlock =
            taken >= kRing ? (stop + kStampStride - 1) / kStampStride % kStampBlocks : 0;
        for (std::uint64_t i = 0; i < kStampBlocks; ++i) {
            const std::uint64_t block = (oldestBlock + i) % kStampBlocks;
            const std::uint64_t firstSlot = block * kStampStride;
            if (firstSlot >= taken) continue;
            // The last time this block's first slot was sampled.
            const std::uint64_t sample = firstSlot + kRing * ((taken - 1 - firstSlot) / kRing);
            add({sample, stamps[block]});
        }
        add({taken, endTicks});
    }

    [[nodiscard]] std::size_t size() const { return count_; }
    [[nodiscard]] const Checkpoint& operator[](std::size_t i) const { return points_[i]; }

private:
    void add(Checkpoint point) { points_[count_++] = point; }

    std::array<Checkpoint, kStampBlocks + 1> points_{};
    std::size_t count_ = 0;
};

[[nodiscard]] double nsBetween(const Checkpoint& from, const Checkpoint& to, double nsPerTick) {
    return to.ticks > from.ticks ? static_cast<double>(to.ticks - from.ticks) * nsPerTick : 0.0;
}

// The lower median time per sample over whole blocks; nullopt with fewer
// than kFewestTypicalBlocks of them.
[[nodiscard]] std::optional<double> typicalPeriodNs(const Checkpoints& points, double nsPerTick) {
    std::array<double, kStampBlocks> periods{};
    std::size_t count = 0;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        if (points[i + 1].sample - points[i].sample != kStampStride) continue;
        periods[count++] = nsBetween(points[i], points[i + 1], nsPerTick) / kStampStride;
    }
    if (count < kFewestTypicalBlocks) return std::nullopt;
    const auto middle = periods.begin() + static_cast<std::ptrdiff_t>((count - 1) / 2);
    std::nth_element(periods.begin(), middle, periods.begin() + static_cast<std::ptrdiff_t>(count));
    return *middle;
}

[[nodiscard]] std::int64_t largestGapNs(const Checkpoints& points, double periodNs, double nsPerTick) {
    double largest = 0;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const double samples = static_cast<double>(points[i + 1].sample - points[i].sample);
        largest = std::max(largest, nsBetween(points[i], points[i + 1], nsPerTick) - samples * periodNs);
    }
    return std::llround(largest);
}

}  // namespace

TimingFigures timingFigures(const BlockStamps& stamps, std::uint64_t startTicks, std::uint64_t endTicks,
                            std::uint64_t samplesTaken, double nanosecondsPerTick) {
    TimingFigures figures;
    if (samplesTaken == 0) return figures;
    const Checkpoints points(stamps, endTicks, samplesTaken);
    const Checkpoint& first = points[0];
    const Checkpoint& last = points[points.size() - 1];
    figures.samples = std::min<std::uint64_t>(samplesTaken, kCaptureLength);

    // The few samples of a wrapped buffer older than its first stamp are
    // counted at the rate of the rest.
    const double covered = static_cast<double>(last.sample - first.sample);
    const double spanNs = std::max(nsBetween(first, last, nanosecondsPerTick), 1.0);
    figures.rateHz = covered / spanNs * kNsPerSecond;
    figures.elapsedNs = std::llround(spanNs * static_cast<double>(figures.samples) / covered);
    if (samplesTaken > figures.samples) {
        const double beforeFirstStamp = static_cast<double>(first.sample - (samplesTaken - figures.samples));
        const Checkpoint start{0, startTicks};
        figures.oldestSampleNs = std::max<std::int64_t>(
            0,
            std::llround(nsBetween(start, first, nanosecondsPerTick) - beforeFirstStamp * spanNs / covered));
    }
    if (const std::optional<double> period = typicalPeriodNs(points, nanosecondsPerTick)) {
        figures.largestGapNs = largestGapNs(points, *period, nanosecondsPerTick);
    }
    return figures;
}

TimingFigures monotonicFigures(std::int64_t spanNs, std::uint64_t samplesTaken) {
    TimingFigures figures;
    if (samplesTaken == 0) return figures;
    figures.samples = std::min<std::uint64_t>(samplesTaken, kCaptureLength);
    const double span = std::max<double>(static_cast<double>(spanNs), 1.0);
    const double perSample = span / static_cast<double>(samplesTaken);
    figures.rateHz = kNsPerSecond / perSample;
    figures.elapsedNs = std::llround(perSample * static_cast<double>(figures.samples));
    figures.oldestSampleNs = std::llround(perSample * static_cast<double>(samplesTaken - figures.samples));
    return figures;
}

}  // namespace korvalen
