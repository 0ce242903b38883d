#include "datafiles/capture_commands.h"

#include <string>

#include "datafiles/capture_file.h"
#include "platform/console.h"
#include "platform/files/directory_listing.h"
#include "platform/platform.h"
#include "shell/program_state.h"
#include "shell/status_title.h"

namespace korvalen {

namespace {

constexpr std::string_view kDataFilePattern = "C:\\TI\\DTA\\*.*";
constexpr int kBufferOneChannel = 1;
constexpr int kBufferTwoChannel = 2;

[[nodiscard]] std::string dataFilePath(std::string_view typedName) {
    return std::string(kDataDirectory) + std::string(typedName);
}

// The name as drive C shows it, for the title: names are matched without regard to case.
[[nodiscard]] std::string shownName(std::string_view typedName) {
    std::string name(typedName);
    for (char& c : name) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return name;
}

}  // namespace

void saveCapture(ProgramState& state, Platform& platform) {
    Console& console = platform.console;
    console.clearScreen();
    console.printLine();
    console.printLine();
    const std::string name = console.promptText("   ENTER FILENAME ");
    writeCaptureFile(platform.files, kBufferOneChannel, dataFilePath(name), state.buffer1);
    announceBuffer(state, console, 1, " saved as " + shownName(name));
}

void loadCapture(ProgramState& state, Platform& platform, int bufferNumber) {
    Console& console = platform.console;
    console.clearScreen();
    for (int i = 0; i < 3; ++i) console.printLine();
    const std::string name = console.promptText("     ENTER FILE TO OPEN ");
    if (bufferNumber == 1) {
        readCaptureFile(platform.files, kBufferOneChannel, dataFilePath(name), state.buffer1);
    } else {
        readCaptureFile(platform.files, kBufferTwoChannel, dataFilePath(name), state.buffer2);
    }
    announceBuffer(state, console, bufferNumber, " loaded from " + shownName(name));
}

void showDataFiles(ProgramState& /*state*/, Platform& platform) {
    Console& console = platform.console;
    console.clearScreen();
    listDirectory(console, platform.files, kDataFilePattern);
    console.printLine();
    console.printLine();
    console.printLine("      ANY KEY TO RETURN TO MENU");
    (void)console.waitKey();
}

}  // namespace korvalen
