#pragma once
// Reading a drawn trace back off the virtual screen. Every slot of the
// identifying buffer holds a value that tells it from its neighbours, so the
// row of a column's white dot says which slot the column shows.

#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "platform/errors.h"
#include "platform/screen/virtual_screen.h"
#include "shell/buffer_record.h"
#include "support/screen_text.h"

namespace korvalen::testing {

inline constexpr int kWhite = 15;
inline constexpr int kMagenta = 5;
inline constexpr int kColumns = 640;

// Even values 2..254, never 125, so the baseline always shows beside the dot.
// Slot 12800 keeps 0 as in every real buffer, which tells it from slot 0 (2).
// Values four apart stay on separate rows even at half height.
inline SampleBuffer identifyingSamples() {
    SampleBuffer samples;
    for (int slot = 0; slot < kCaptureLength; ++slot) {
        samples[slot] = static_cast<std::int16_t>(4 * ((slot * 7 + slot / 64) % 64) + 2);
    }
    return samples;
}

// Slots first, first + step, ... up to last inclusive.
struct SlotRun {
    int first = 0;
    int last = 0;
    int step = 1;
};

inline std::vector<int> slotsOf(std::initializer_list<SlotRun> runs) {
    std::vector<int> slots;
    for (const SlotRun& run : runs) {
        for (int slot = run.first; slot <= run.last; slot += run.step) slots.push_back(slot);
    }
    return slots;
}

// A page of 640 columns that does not wrap.
inline std::vector<int> plainPage(int first, int rate) {
    return slotsOf({{first, first + 639 * rate, rate}});
}

using RowOfValue = std::function<int(int value)>;

inline int fullScreenRow(int value) {
    return value + 50;
}

// The compare view's halves: the window (0,0)-(639,349) scaled onto the viewport.
inline RowOfValue halfRow(const PixelRect& half) {
    return [half](int value) {
        return half.y1 + static_cast<int>(std::nearbyint((value + 50.0) * (half.y2 - half.y1) / 349.0));
    };
}

// For each column, the first row in top..bottom holding a white pixel, -1 if none.
inline std::vector<int> whiteRows(const VirtualScreen& screen, int top, int bottom) {
    std::vector<int> rows(kColumns, -1);
    for (int x = 0; x < kColumns; ++x) {
        for (int y = top; y <= bottom; ++y) {
            if (screen.pixel(x, y) == kWhite) {
                rows[static_cast<std::size_t>(x)] = y;
                break;
            }
        }
    }
    return rows;
}

inline std::vector<int> expectedRows(const SampleBuffer& samples, const std::vector<int>& slots,
                                     const RowOfValue& rowOf) {
    std::vector<int> rows;
    for (const int slot : slots) rows.push_back(rowOf(samples[slot]));
    return rows;
}

// Lit pixels of one column between top and bottom.
inline int litPixels(const VirtualScreen& screen, int x, int top, int bottom) {
    int lit = 0;
    for (int y = top; y <= bottom; ++y) lit += screen.pixel(x, y) != 0 ? 1 : 0;
    return lit;
}

}  // namespace korvalen::testing
