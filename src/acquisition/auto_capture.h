#pragma once
// The unattended capture with its block scoring and auto-save (A), and the
// command that sets its threshold (P).

#include "acquisition/capture_progress.h"

namespace korvalen {

struct ProgramState;
struct Platform;

// AUTO.A .. AUTO.Z: the most files one run of A saves.
inline constexpr int kAutoFileCount = 26;

// How a run of the automatic capture ends besides a key: after `files` saves
// (1..kAutoFileCount), and who hears of each cycle.
struct AutoCaptureRun {
    int files = kAutoFileCount;
    CaptureProgress& progress = noProgress();
};

void autoCapture(ProgramState& state, Platform& platform);
void autoCapture(ProgramState& state, Platform& platform, const AutoCaptureRun& run);
void changeCheckNumber(ProgramState& state, Platform& platform);

// The check number an answer to P sets: 0 (also an empty answer) stands for
// the default, 800; every other value is kept as it is.
[[nodiscard]] float checkNumberFrom(float answer);

}  // namespace korvalen
