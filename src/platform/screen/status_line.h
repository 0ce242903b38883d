#pragma once
// What the program says beside its screen, never inside it: the window's
// title, a status line for what the screen leaves a newcomer guessing (the
// buffer and its figures, the slots on show, the error's name), and the
// timing of the two buffers, which the headless dumps add to NAME.json.
//
// The logic thread sets the title; the window's thread takes it when it
// changed. The two share only this object, and its lock is held for the copy
// of one short string, never while the logic samples.

#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/timing/capture_timing.h"

namespace korvalen {

using BufferTimings = std::array<std::optional<CaptureTiming>, 2>;

class StatusLine {
public:
    static constexpr std::string_view kInitialTitle = "KORVALEN";

    // Logic thread. Setting the title it already has changes nothing.
    void setTitle(std::string_view title);
    // Any thread.
    [[nodiscard]] std::string title() const;
    // True when the title changed since the last call; for the one thread that shows it.
    [[nodiscard]] bool takeTitleChange() const {
        return titleChanged_.exchange(false, std::memory_order_acq_rel);
    }
    // Whether takeTitleChange would be true, without taking the change.
    [[nodiscard]] bool hasTitleChange() const { return titleChanged_.load(std::memory_order_acquire); }

    // Where the dumps find the buffers' timing when they are written: the
    // program's own records, read on the logic thread, so nothing is copied
    // while the program runs. Without a source both are null.
    void setBufferTimingSource(std::function<BufferTimings()> source) { timingSource_ = std::move(source); }
    [[nodiscard]] BufferTimings bufferTimings() const {
        return timingSource_ ? timingSource_() : BufferTimings{};
    }

private:
    mutable std::mutex mutex_;
    std::string title_{kInitialTitle};
    mutable std::atomic<bool> titleChanged_{false};
    std::function<BufferTimings()> timingSource_;
};

}  // namespace korvalen
