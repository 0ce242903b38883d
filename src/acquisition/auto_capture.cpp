#include "acquisition/auto_capture.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "acquisition/block_score.h"
#include "acquisition/timed_capture.h"
#include "datafiles/capture_file.h"
#include "platform/console.h"
#include "platform/platform.h"
#include "platform/timing/capture_scheduling.h"
#include "shell/program_state.h"
#include "shell/status_title.h"

namespace korvalen {

namespace {

constexpr std::string_view kDataBeingTaken = "                        DATA BEING TAKEN";
constexpr std::string_view kAutomaticStop = "                     AUTOMATIC STOP ON SIGNAL";
constexpr std::string_view kCheckingInput = "    CHECKING INPUT";
constexpr std::string_view kSaving = " SAVING";
constexpr std::string_view kAutoComments = " AUTOMATIC INPUT";
constexpr std::string_view kAutoFilePrefix = "C:\\TI\\DTA\\AUTO.";
constexpr int kSaveChannel = 1;
// Letters of the file extensions, as character codes: AUTO.A .. AUTO.Z.
constexpr float kFirstFileLetter = 65;
// The six slots 12794..12799 that mark the end of an automatic capture.
constexpr float kFirstMarkerSlot = 12794;
constexpr float kMarkerEnd = kCaptureLength;
constexpr float kAutoStopIndex = 12798;

void labelAutoCapture(BufferRecord& record, Console& console) {
    for (float slot = kFirstMarkerSlot; slot < kMarkerEnd; slot += 1) record.samples.at(slot) = kMarkerValue;
    record.captureTime = console.currentTime();
    record.captureDate = console.currentDate();
    record.callsign.clear();
    record.comments = kAutoComments;
}

enum class CheckResult {
    kQualifies,  // a block scored below the check number: save the capture
    kNoBlock,    // all 20 blocks failed: capture again
    kKeyPressed  // the command ends without saving
};

// The key poll comes after each block's score and before its comparison, so a
// key pressed during the capture ends the command even when block 1 qualifies.
[[nodiscard]] CheckResult checkBlocks(ProgramState& state, Console& console) {
    for (float blockNumber = 1; blockNumber <= kBlocksPerCapture; blockNumber += 1) {
        const float score = blockScore(state.buffer1.samples, static_cast<int>(blockNumber));
        state.buffer1.stopIndex = kAutoStopIndex;
        if (!console.pollKey().empty()) return CheckResult::kKeyPressed;
        if (score < state.checkNumber) return CheckResult::kQualifies;
    }
    return CheckResult::kNoBlock;
}

[[nodiscard]] std::string autoFileName(float fileLetter) {
    std::string name(kAutoFilePrefix);
    name += static_cast<char>(fileLetter);
    return name;
}

}  // namespace

void autoCapture(ProgramState& state, Platform& platform) {
    autoCapture(state, platform, AutoCaptureRun{});
}

void autoCapture(ProgramState& state, Platform& platform, const AutoCaptureRun& run) {
    Console& console = platform.console;
    BufferRecord& record = state.buffer1;
    float fileLetter = kFirstFileLetter;
    // Never past Z, whatever the caller asks: a letter beyond it names no AUTO file.
    const float lastFileLetter =
        kFirstFileLetter + static_cast<float>(std::clamp(run.files, 1, kAutoFileCount) - 1);
    // The only clear: later cycles print below the earlier ones and the console scrolls.
    console.clearScreen();
    // The cycles follow each other without a pause, so the whole run is one capture to the scheduler.
    const CaptureScope scheduled(platform.scheduling);
    for (;;) {
        record.callsign.clear();
        record.comments.clear();
        console.printLine();
        console.printLine();
        console.printLine(kDataBeingTaken);
        console.printLine(kAutomaticStop);
        record.samples.clear();
        captureFill(state, platform);
        labelAutoCapture(record, console);
        console.printLine();
        console.printLine(kCheckingInput);

        const CheckResult result = checkBlocks(state, console);
        if (result == CheckResult::kKeyPressed) return;
        if (result == CheckResult::kNoBlock) {
            run.progress.autoCycleChecked({});
            continue;
        }

        console.printLine();
        console.printLine(kSaving);
        const std::string fileName = autoFileName(fileLetter);
        writeCaptureFile(platform.files, kSaveChannel, fileName, record);
        const std::string shownName = fileName.substr(kDataDirectory.size());
        announceBuffer(state, console, 1, " saved as " + shownName);
        run.progress.autoCycleChecked(shownName);
        fileLetter += 1;
        // After the last file the keyboard is not polled: a waiting key is
        // left for the main menu, which reads it as a command.
        if (fileLetter > lastFileLetter) return;
        if (!console.pollKey().empty()) return;
    }
}

}  // namespace korvalen
