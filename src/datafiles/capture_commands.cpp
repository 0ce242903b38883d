#include "datafiles/capture_commands.h"

#include <string>
#include <vector>

#include "datafiles/capture_file.h"
#include "platform/console.h"
#include "platform/files/directory_listing.h"
#include "platform/files/dos_path.h"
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

// The file as drive C names it, for the title: its name in the data
// directory ("run1" as RUN1, "abcdefghij" as the drive shortened it,
// ABCDEFGH.IJ), its whole path anywhere else ("..\run1" as C:\TI\RUN1).
// The command that wrote or read the file has taken the name, so it parses.
[[nodiscard]] std::string shownName(std::string_view typedName) {
    const DosPath path = parseDosPath(dataFilePath(typedName), Wildcards::kRefused);
    if (path.directories == std::vector<std::string>{"TI", "DTA"}) return path.name;
    std::string shown = "C:\\";
    for (const std::string& directory : path.directories) shown += directory + "\\";
    return shown + path.name;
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
