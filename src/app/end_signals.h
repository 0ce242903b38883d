#pragma once
// SIGTERM, SIGINT and SIGHUP (a plain kill, Ctrl+C in the terminal that
// started the program, that terminal closed) end the program as Q does: the
// channels are closed, a save in progress leaves no temporary, the display
// returns to its text mode, and the exit status is 0.
//
// The three are blocked in every thread and taken by a thread of their own
// through a signalfd, which asks the keyboard to end the program: the logic
// ends at its next key read or text output, the window goes with it. Nothing
// runs inside a signal handler, so nothing there needs to be
// async-signal-safe.
//
// A second one of them, while the first is still waiting for the logic to
// read a key, ends the program at once by the signal's default action: the
// way out when the logic is stuck in a host call (a printer pipe that nobody
// reads, a hung network folder). A save's temporary may stay behind then; the
// next start removes it. The same signal again from the same sender within
// half a second is no second one: `timeout` signals the program and then its
// process group, and that must end a capture as cleanly as a single kill.

#include <thread>

#include "platform/files/unique_fd.h"

namespace korvalen {

class Keyboard;

class EndSignals {
public:
    // Before any other thread starts, so that every thread inherits the mask.
    explicit EndSignals(Keyboard& keyboard);
    ~EndSignals();
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

private:
    void watch(Keyboard& keyboard) const;

    UniqueFd signals_;
    UniqueFd stop_;
    std::thread watcher_;
};

}  // namespace korvalen
