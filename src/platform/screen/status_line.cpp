#include "platform/screen/status_line.h"

namespace korvalen {

namespace {

// Room for the longest usual title: a whole DOS path and a buffer's figures.
constexpr std::size_t kTitleRoom = 256;

}  // namespace

StatusLine::StatusLine() {
    for (std::string& slot : slots_) {
        slot.reserve(kTitleRoom);
        slot.assign(kInitialTitle);
    }
    current_.reserve(kTitleRoom);
    current_.assign(kInitialTitle);
}

void StatusLine::setTitle(std::string_view title) {
    if (current_ == title) return;
    current_.assign(title);
    slots_[back_].assign(title);
    // Release: the window that takes this slot sees the title in it. Acquire:
    // the slot handed back is one the window has finished reading.
    back_ =
        middle_.exchange(static_cast<std::uint8_t>(back_ | kFresh), std::memory_order_acq_rel) & kSlotMask;
}

bool StatusLine::takeTitleChange() const {
    // Only this thread clears the mark, so it stays set until the exchange.
    if ((middle_.load(std::memory_order_relaxed) & kFresh) == 0) return false;
    front_ = middle_.exchange(front_, std::memory_order_acq_rel) & kSlotMask;
    return true;
}

}  // namespace korvalen
