/*
 * Queues keystrokes on a TestPlatform, runs the save, load and listing commands, and looks at the
 * screen rows, the window title, the files in the data folder and the ProgramState. The keys have
 * to be typed before the command is called, since the command reads its answer while it runs.
 * Saving writes buffer 1, and loading fills the buffer whose number is passed. A failure arrives
 * as a SystemError, and the tests check both its code and what it left unchanged.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>

#include "datafiles/capture_commands.h"
#include "datafiles/capture_file.h"
#include "platform/errors.h"
#include "shell/program_state.h"
#include "shell/status_title.h"
#include "support/screen_text.h"
#include "support/test_platform.h"

namespace korvalen {
namespace {

using testing::padded;

// Opened as binary so that carriage returns reach the comparison on every platform. A file that
// cannot be opened reads as an empty string.
std::string readHostFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The samples repeat every 200 slots, so a shift by a few slots would be noticed. No timing is
// set, which is why the titles of buffers made here end in "no timing recorded".
ProgramState stateWithACapture() {
    ProgramState state;
    for (int slot = 0; slot < kCaptureLength; ++slot)
        state.buffer1.samples[slot] = static_cast<std::int16_t>(slot % 200);
    state.buffer1.captureDate = "12-20-2026";
    state.buffer1.captureTime = "09:30:15";
    state.buffer1.callsign = "DL1ABC";
    state.buffer1.comments = "7.030 MHZ";
    state.buffer1.stopIndex = 4321;
    return state;
}

TEST(CaptureCommands, SavePromptsOnRowThreeAndWritesBufferOne) {
    testing::TestPlatform t;
    ProgramState state = stateWithACapture();
    // The blanks around the name and its lower case are deliberate: the file is expected as RUN1.
    t.type("  run1  {Enter}");
    saveCapture(state, t.platform);
    EXPECT_EQ(t.screen.rowText(3).substr(0, 20), "   ENTER FILENAME ? ");
    EXPECT_EQ(readHostFile(t.dataFolder() / "RUN1"), captureFileText(state.buffer1));
    // A save that succeeds must give its channel back.
    EXPECT_FALSE(t.files->isOpen(1));
}

TEST(CaptureCommands, LoadPromptsOnRowFourAndFillsOnlyTheChosenBuffer) {
    testing::TestPlatform t;
    ProgramState state = stateWithACapture();
    const BufferRecord buffer1 = state.buffer1;
    BufferRecord other = buffer1;
    // The file differs from buffer 1 in the callsign and the spare texts, so a load into the wrong
    // buffer cannot pass unnoticed.
    other.callsign = "OTHER";
    other.spareText = {"X", "Y", "Z"};
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the load opens it.
    std::ofstream(t.dataFolder() / "OTHER", std::ios::binary) << captureFileText(other);

    t.type("other{Enter}");
    loadCapture(state, t.platform, 2);
    EXPECT_EQ(t.screen.rowText(4).substr(0, 26), "     ENTER FILE TO OPEN ? ");
    EXPECT_EQ(state.buffer2, other);
    EXPECT_EQ(state.buffer1, buffer1);

    t.type("OTHER{Enter}");
    loadCapture(state, t.platform, 1);
    EXPECT_EQ(state.buffer1, other);
}

TEST(CaptureCommands, SaveLoadAndSaveAgainGiveIdenticalFiles) {
    testing::TestPlatform t;
    ProgramState state = stateWithACapture();
    t.type("FIRST{Enter}");
    saveCapture(state, t.platform);
    t.type("FIRST{Enter}");
    loadCapture(state, t.platform, 2);
    t.type("SECOND{Enter}");
    // This writes buffer 1 once more, which the load into buffer 2 must not have touched.
    // Comparing the two buffers afterwards shows that the file lost nothing of the record.
    saveCapture(state, t.platform);
    EXPECT_EQ(readHostFile(t.dataFolder() / "SECOND"), readHostFile(t.dataFolder() / "FIRST"));
    EXPECT_EQ(state.buffer2, state.buffer1);
}

TEST(CaptureCommands, TypedNamesGiveTheirErrors) {
    enum class Command { kSave, kLoad };
    struct Case {
        Command command;
        std::string_view typed;
        int code;
    };
    // A missing file in the data directory gives 53, but a missing folder on the way gives 76 for
    // both commands. Characters that a name cannot hold give 64, and an empty answer gives 75.
    const Case cases[] = {
        {Command::kLoad, "NOPE", 53},  {Command::kLoad, "SUB\\X", 76},  {Command::kSave, "SUB\\X", 76},
        {Command::kSave, "A*B", 64},   {Command::kSave, "\"A,B\"", 64},  // the quotes make the answer A,B
        {Command::kLoad, "WHAT?", 64}, {Command::kSave, "", 75},         // the data directory itself
        {Command::kLoad, "", 75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed));
        // Each case gets its own platform, so a file left by one case cannot hide what the next
        // one does.
        testing::TestPlatform t;
        ProgramState state = stateWithACapture();
        const ProgramState before = state;
        t.type(std::string(c.typed) + "{Enter}");
        try {
            if (c.command == Command::kSave) {
                saveCapture(state, t.platform);
            } else {
                loadCapture(state, t.platform, 1);
            }
            ADD_FAILURE() << "no error";
        } catch (const SystemError& error) {
            EXPECT_EQ(error.code, c.code);
        }
        // Neither a failed save nor a load that fails over its name may change the buffer.
        EXPECT_EQ(state.buffer1, before.buffer1);
        EXPECT_TRUE(std::filesystem::is_empty(t.dataFolder())) << "no file is created";
    }
}

TEST(CaptureCommands, TheTitleNamesTheFileAsDriveCNamesIt) {
    // A name longer than eight characters is split, the rest becoming its extension: abcdefghij is
    // shown as ABCDEFGH.IJ. A file outside the data directory is shown with its full path, one
    // inside by its name alone.
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"run1", "RUN1"},
        {"abcdefghij", "ABCDEFGH.IJ"},
        {"..\\run1", "C:\\TI\\RUN1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        testing::TestPlatform t;
        ProgramState state = stateWithACapture();
        // The name is queued twice because the save takes the first answer and the load the
        // second.
        t.type(std::string(c.typed) + "{Enter}" + c.typed + "{Enter}");
        saveCapture(state, t.platform);
        EXPECT_EQ(t.screen.status().title(),
                  std::string("KORVALEN \xC2\xB7 buffer 1 saved as ") + c.shown + ": no timing recorded");
        loadCapture(state, t.platform, 2);
        EXPECT_EQ(t.screen.status().title(),
                  std::string("KORVALEN \xC2\xB7 buffer 2 loaded from ") + c.shown + ": no timing recorded");
    }
}

// The title tells of the buffer last captured, loaded or saved; a load that
// fails tells of nothing, and it keeps its figures as long as the buffer
// keeps its samples.
TEST(CaptureCommands, AFailedLoadLeavesTheTitleAsItWas) {
    // The title rounds these figures: 187,427.36 samples a second become 187.4 kS/s, and a gap of
    // 41,000 ns becomes 41 µs.
    const CaptureTiming timing{{2026, 12, 20, 9, 30, 15, 0}, 12'800, 68'293'010, 187'427.36, 41'000};
    const struct {
        const char* what;
        const char* bytes;  // nullptr: no such file
        int code;
        bool samplesReplaced;
    } cases[] = {
        {"no such file", nullptr, 53, false},
        {"an empty file", "", 62, false},
        {"a file ending after two samples", "1\r\n2\r\n", 62, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TestPlatform t;
        ProgramState state = stateWithACapture();
        state.buffer1.timing = timing;
        // Both answers are queued at once: RUN1 for the save and BAD for the load that fails.
        t.type("RUN1{Enter}BAD{Enter}");
        saveCapture(state, t.platform);
        const std::string saved = t.screen.status().title();
        ASSERT_EQ(saved,
                  "KORVALEN \xC2\xB7 buffer 1 saved as RUN1: 12,800 samples at 187.4 kS/s, largest gap 41 "
                  "\xC2\xB5s");
        // An empty string is not a null pointer, so the second case does create its file, with no
        // bytes in it.
        if (c.bytes) std::ofstream(t.dataFolder() / "BAD", std::ios::binary) << c.bytes;
        try {
            loadCapture(state, t.platform, 1);
            ADD_FAILURE() << "no error";
        } catch (const SystemError& error) {
            EXPECT_EQ(error.code, c.code);
        }
        // The failed load must leave the title on the screen alone, even when it has already
        // replaced samples. In the third case slots 0 and 1 are overwritten before the end of the
        // file is met, so the difference shows only when the title is built afresh from the state.
        EXPECT_EQ(t.screen.status().title(), saved);
        EXPECT_EQ(state.title.buffer, 1);
        EXPECT_EQ(state.title.fileNote, " saved as RUN1");
        // Back at the menu: the same figures while the samples are the capture's; the
        // load's own rule when it replaced some of them, which the old timing no longer describes.
        EXPECT_EQ(statusTitle(state),
                  c.samplesReplaced ? "KORVALEN \xC2\xB7 buffer 1 saved as RUN1: no timing recorded" : saved);
    }
}

TEST(CaptureCommands, DataFilesListingWaitsForAnyKey) {
    testing::TestPlatform t;
    ProgramState state;
    t.type("{F1}x");
    showDataFiles(state, t.platform);
    EXPECT_EQ(t.screen.rowText(1), padded("C:\\"));
    EXPECT_EQ(t.screen.rowText(2), padded("        .   <DIR>         ..  <DIR> "));
    // The free space depends on the host's disk, so only the form of the line is checked.
    EXPECT_TRUE(std::regex_match(t.screen.rowText(3), std::regex(" [0-9]+ Bytes free *")))
        << t.screen.rowText(3);
    EXPECT_EQ(t.screen.rowText(4), padded(""));
    EXPECT_EQ(t.screen.rowText(5), padded(""));
    EXPECT_EQ(t.screen.rowText(6), padded("      ANY KEY TO RETURN TO MENU"));
    EXPECT_EQ(t.keyboard.poll(), Key::character('x'))
        << "the extended key ends the wait and is not passed on";
}

TEST(CaptureCommands, DataFilesListingWithoutDataDirectoryGives53) {
    testing::TestPlatform t;
    std::filesystem::remove_all(t.dataFolder());
    ProgramState state;
    // Gives the wait for a key something to take if the listing were shown after all, so that the
    // test reaches its own failure message.
    t.type("x");
    try {
        showDataFiles(state, t.platform);
        ADD_FAILURE() << "no error";
    } catch (const SystemError& error) {
        EXPECT_EQ(error.code, 53);
    }
}

}  // namespace
}  // namespace korvalen
