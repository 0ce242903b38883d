/*
 * Builds the window's title from the state's TitleStatus and the timing of the buffer it names.
 */
#include "shell/status_title.h"

#include "platform/console.h"
#include "platform/screen/status_line.h"
#include "shell/program_state.h"

namespace korvalen {

std::string programTitle(std::string_view detail) {
    std::string title(StatusLine::kInitialTitle);
    title += kTitleSeparator;
    title += detail;
    return title;
}

std::string statusTitle(const ProgramState& state) {
    const TitleStatus& status = state.title;
    // Covers 0, the value before any buffer was announced, and keeps other numbers from being
    // taken for buffer 2 below.
    if (status.buffer != 1 && status.buffer != 2) return std::string(StatusLine::kInitialTitle);
    const BufferRecord& record = status.buffer == 1 ? state.buffer1 : state.buffer2;
    const std::string figures = record.timing ? timingSummary(*record.timing) : "no timing recorded";
    return programTitle("buffer " + std::to_string(status.buffer) + status.fileNote + ": " + figures);
}

void announceBuffer(ProgramState& state, Console& console, int bufferNumber, std::string fileNote) {
    // Stored before the title is built, since statusTitle reads it, and kept so that mainMenu can
    // show it again.
    state.title = {bufferNumber, std::move(fileNote)};
    console.setTitle(statusTitle(state));
}

}  // namespace korvalen
