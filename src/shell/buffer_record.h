#pragma once
// A capture buffer: 12,801 signed 16-bit sample slots, the label of the
// capture and its timing. Captures, loads, saves and copies walk slots 0..12799; slot 12800
// is only ever cleared, yet the buffer 1 view may show it.

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/errors.h"
#include "platform/timing/capture_timing.h"

namespace korvalen {

inline constexpr int kBufferSlots = 12801;
inline constexpr int kCaptureLength = 12800;
inline constexpr std::int16_t kMarkerValue = 255;

// The slot a single-precision index addresses: rounded half to even; outside
// 0..12800 raises 9. The block check of the automatic capture addresses a
// slot this way for every fifth sample, so the rounding is done inline:
// adding 2^23 leaves a float no fraction bits, which rounds the sum half to
// even, and subtracting it again is exact (std::lrint would be a library
// call, as it may set errno).
[[nodiscard]] inline int slotOf(float index) {
    constexpr float kRoundingBias = 8388608.0f;
    constexpr float kLowest = -0.5f;                                     // rounds to slot 0
    constexpr float kHighest = static_cast<float>(kBufferSlots) - 0.5f;  // rounds to slot 12800
    if (!(index >= kLowest && index <= kHighest)) throw SystemError{errc::kSubscriptOutOfRange};
    return static_cast<int>((index + kRoundingBias) - kRoundingBias);
}

// A whole-number index checked against the buffer (raises 9).
[[nodiscard]] inline int checkedSlot(int index) {
    if (index < 0 || index >= kBufferSlots) throw SystemError{errc::kSubscriptOutOfRange};
    return index;
}

class SampleBuffer {
public:
    [[nodiscard]] std::int16_t& operator[](int slot) { return slots_[static_cast<std::size_t>(slot)]; }
    [[nodiscard]] std::int16_t operator[](int slot) const { return slots_[static_cast<std::size_t>(slot)]; }
    [[nodiscard]] std::int16_t& at(float index) { return (*this)[slotOf(index)]; }
    [[nodiscard]] std::int16_t at(float index) const { return (*this)[slotOf(index)]; }
    void clear() { slots_.fill(0); }
    [[nodiscard]] const std::array<std::int16_t, kBufferSlots>& slots() const { return slots_; }
    friend bool operator==(const SampleBuffer&, const SampleBuffer&) = default;

private:
    std::array<std::int16_t, kBufferSlots> slots_{};
};

struct BufferRecord {
    SampleBuffer samples;
    std::string captureDate;
    std::string captureTime;
    std::string callsign;
    std::string comments;
    float stopIndex = 0;
    std::array<std::string, 3> spareText;
    std::array<std::int16_t, 3> spareCount{};
    // How the samples were taken: rate, gaps, start. None for a buffer whose
    // samples no capture of this program has timed (or whose timing was lost
    // with a changed file).
    std::optional<CaptureTiming> timing;
    friend bool operator==(const BufferRecord&, const BufferRecord&) = default;
};

}  // namespace korvalen
