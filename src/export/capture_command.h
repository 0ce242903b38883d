#pragma once
// `korvalen capture`: a capture without the menu, for scripts and timers,
// through the menu's own commands: D or Z stopped after a number of samples
// (acquisition/unattended_capture.h), A with a limit on its files; the
// capture saved as S saves it, as a host file, or in an export format.
//
// An ending signal (the program asked to end) stops a manual capture as a
// key would, and it is kept; it ends the automatic capture at its next key
// check, as Q would after it, with every file saved so far intact.

#include "export/capture_options.h"

namespace korvalen {

struct ProgramState;
struct Platform;

// The exit status: 0 when the capture was taken and kept (also when a
// signal stopped it); 1 on a failure, with the error named as the error
// screen names it ("error 76: Path not found"). The options must be free of
// captureOptionsProblem; the state is set up here as the program's start-up does.
[[nodiscard]] int runCaptureCommand(ProgramState& state, Platform& platform, const CaptureOptions& options);

}  // namespace korvalen
