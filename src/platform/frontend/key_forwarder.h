#pragma once
// Keys the window has taken from the desktop and not yet handed to the logic.
// While the logic is busy its queue may fill up; the keys then wait here, in
// the order they were typed, and go over at the next chance. None is dropped.

#include <cstddef>
#include <deque>

#include "platform/input/key.h"

namespace korvalen {

class Keyboard;

class KeyForwarder {
public:
    void add(Key key) { waiting_.push_back(key); }
    // Hands over as many waiting keys as the queue takes, oldest first.
    void forwardTo(Keyboard& keyboard);
    // Ctrl+Break empties the keyboard queue; keys typed before it go too.
    void discard() { waiting_.clear(); }
    [[nodiscard]] std::size_t waiting() const { return waiting_.size(); }

private:
    std::deque<Key> waiting_;
};

}  // namespace korvalen
