/*
 * Runs start-up once and then the menu without end, until ProgramEnd or BreakSignal unwinds the
 * loop. A SystemError is handled inside the loop, so it costs only the command that raised it.
 * Both ways out meet at endProgram.
 */
#include "shell/program.h"

#include "platform/console.h"
#include "platform/errors.h"
#include "platform/platform.h"
#include "shell/error_recovery.h"
#include "shell/main_menu.h"
#include "shell/program_end.h"
#include "shell/program_state.h"
#include "shell/start_up.h"

namespace korvalen {

namespace {

// The dumps read the buffers' timing from the state for as long as the program runs.
class TimingShownInDumps {
public:
    // The callback holds a reference, so the state must outlive this object.
    TimingShownInDumps(StatusLine& status, const ProgramState& state) : status_(status) {
        status_.setBufferTimingSource([&state] {
            return BufferTimings{state.buffer1.timing, state.buffer2.timing};
        });
    }
    ~TimingShownInDumps() { status_.setBufferTimingSource(nullptr); }
    // A copy's destructor would remove the source while the original still needs it.
    TimingShownInDumps(const TimingShownInDumps&) = delete;
    TimingShownInDumps& operator=(const TimingShownInDumps&) = delete;

private:
    StatusLine& status_;
};

}  // namespace

int runProgram(ProgramState& state, Platform& platform) {
    const TimingShownInDumps shownInDumps(platform.console.screen().status(), state);
    try {
        // Has its own handler so that a failed start-up still leads to the menu.
        try {
            startUp(state, platform);
        } catch (const SystemError& error) {
            recoverFromError(platform, error.code);
        }
        for (;;) {
            try {
                mainMenu(state, platform);
            } catch (const SystemError& error) {
                recoverFromError(platform, error.code);
            }
        }
    } catch (const BreakSignal&) {
        // reportBreak leaves by throwing ProgramEnd, and the handler below cannot catch what its
        // sibling handler throws, hence this inner try.
        try {
            reportBreak(platform.console);
        } catch (const ProgramEnd&) {
        }
    } catch (const ProgramEnd&) {
    }
    endProgram(platform);
    return 0;
}

}  // namespace korvalen
