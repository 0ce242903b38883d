#pragma once
// What the program says beside its screen, never inside it: the window's
// title, a status line for what the screen leaves a newcomer guessing (the
// buffer and its figures, the slots on show, the error's name), and the
// timing of the two buffers, which the headless dumps add to NAME.json.
//
// The logic thread sets the title; the window's thread takes it when it
// changed. They hand it over through three slots and one atomic byte, with
// no lock: the logic writes the new title into the slot it owns and swaps
// that slot for the one in the middle, marked fresh; the window, when the
// middle is fresh, swaps its own slot for it. Each thread reads and writes
// only the slot it holds, so no title is read while it is written, and
// neither thread ever waits for the other. The slots keep their room, so a
// title of the usual length allocates nothing.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/timing/capture_timing.h"

namespace korvalen {

using BufferTimings = std::array<std::optional<CaptureTiming>, 2>;

class StatusLine {
public:
    static constexpr std::string_view kInitialTitle = "KORVALEN";

    StatusLine();

    // Logic thread. Setting the title it already has changes nothing.
    void setTitle(std::string_view title);
    // Logic thread: the title it set last.
    [[nodiscard]] const std::string& title() const { return current_; }

    // Window's thread: true when the title changed since the last call, and
    // takenTitle() is then the newest one.
    [[nodiscard]] bool takeTitleChange() const;
    // Whether takeTitleChange would be true, without taking the change.
    [[nodiscard]] bool hasTitleChange() const {
        return (middle_.load(std::memory_order_acquire) & kFresh) != 0;
    }
    // Window's thread: the title it took last, kInitialTitle before the first.
    [[nodiscard]] const std::string& takenTitle() const { return slots_[front_]; }

    // Where the dumps find the buffers' timing when they are written: the
    // program's own records, read on the logic thread, so nothing is copied
    // while the program runs. Without a source both are null.
    void setBufferTimingSource(std::function<BufferTimings()> source) { timingSource_ = std::move(source); }
    [[nodiscard]] BufferTimings bufferTimings() const {
        return timingSource_ ? timingSource_() : BufferTimings{};
    }

private:
    static constexpr std::uint8_t kSlotMask = 0x3;
    static constexpr std::uint8_t kFresh = 0x4;

    std::array<std::string, 3> slots_;
    std::string current_;                          // the logic's
    std::uint8_t back_ = 0;                        // the logic's slot
    mutable std::atomic<std::uint8_t> middle_{1};  // the slot between, and whether it is fresh
    mutable std::uint8_t front_ = 2;               // the window's slot
    std::function<BufferTimings()> timingSource_;
};

}  // namespace korvalen
