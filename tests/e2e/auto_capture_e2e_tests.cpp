// A and P as a user meets them: unattended captures scored against the check
// number and saved as AUTO.A to AUTO.Z.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/capture_fixture.h"
#include "support/headless_run.h"
#include "support/screen_text.h"
#include "support/trace_screen.h"

namespace korvalen {
namespace {

using testing::padded;

using testing::CaptureLabel;
using testing::HeadlessRun;
using testing::readCaptureLines;
using testing::readFile;
using testing::writeCaptureFixture;

constexpr const char* kAutoLabel = R"("12-20-2026","09:30:15",""," AUTOMATIC INPUT",12798)";

bool isMenu(const std::vector<std::string>& rows) {
    return rows.size() == 25 && rows[23] == padded("               CHOOSE ONE: ");
}

std::set<std::string> autoFilesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename();
        if (name.starts_with("AUTO")) names.insert(name);
    }
    return names;
}

std::string autoName(char letter) {
    return std::string("AUTO.") + letter;
}

// A fixture whose spare fields are not empty, to load into buffer 1 with L.
CaptureLabel spareLabel(const std::string& text, int count) {
    CaptureLabel label;
    label.callsign = "OLD CALL";
    label.comments = "OLD COMMENTS";
    label.stopIndex = "5";
    label.spareTexts = {text, " " + text + " ", ""};
    label.spareCounts = {-count, count, 32767};
    return label;
}

// The end of the label line after stopIndex.
std::string spareFields(const CaptureLabel& label) {
    std::string fields;
    for (const std::string& text : label.spareTexts) fields += ",\"" + text + "\"";
    return fields;
}

TEST(AutoCaptureEndToEnd, SavesTwentySixFilesAndASecondCommandStartsAgainAtA) {
    HeadlessRun run;
    const CaptureLabel first = spareLabel("FIRST", 11);
    const CaptureLabel second = spareLabel("SECOND", 22);
    writeCaptureFixture(run.dataFolder() / "SPARE1", std::vector<int>(12800, 1), first);
    writeCaptureFixture(run.dataFolder() / "SPARE2", std::vector<int>(12800, 2), second);

    // Above 16640 every capture qualifies: the first A saves 26 files and ends
    // by itself. The second, with other spare fields in buffer 1, is stopped by
    // a key during its second capture, after replacing AUTO.A only.
    const auto result = run.run(
        "LSPARE1{Enter}P20000{Enter}A{idle}{shot end}"
        "LSPARE2{Enter}A{samples 13000}x{idle}{shot again}Q",
        {"--port", "sim:demo"});
    ASSERT_EQ(result.status, 0) << result.stderrText;
    EXPECT_TRUE(isMenu(run.textRows("end")));
    EXPECT_TRUE(isMenu(run.textRows("again")));

    std::set<std::string> expected;
    for (char letter = 'A'; letter <= 'Z'; ++letter) expected.insert(autoName(letter));
    ASSERT_EQ(autoFilesIn(run.dataFolder()), expected);

    std::set<std::string> distinct;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        SCOPED_TRACE(autoName(letter));
        const auto file = readCaptureLines(run.dataFolder() / autoName(letter));
        ASSERT_EQ(file.samples.size(), 12800u);
        for (int slot = 0; slot < 12794; ++slot) {
            ASSERT_GE(file.samples[slot], 0) << "slot " << slot;
            ASSERT_LE(file.samples[slot], 255) << "slot " << slot;
        }
        EXPECT_EQ(std::vector<int>(file.samples.begin() + 12794, file.samples.end()),
                  std::vector<int>(6, 255));
        const CaptureLabel& spares = letter == 'A' ? second : first;
        EXPECT_EQ(file.label, kAutoLabel + spareFields(spares));
        EXPECT_EQ(file.counts, std::to_string(spares.spareCounts[0]) + "," +
                                   std::to_string(spares.spareCounts[1]) + "," +
                                   std::to_string(spares.spareCounts[2]));
        distinct.insert(readFile(run.dataFolder() / autoName(letter)));
    }
    EXPECT_EQ(distinct.size(), 26u) << "every file is a capture of its own";
}

TEST(AutoCaptureEndToEnd, KeyDuringACaptureEndsTheCommandAfterBlockOneWithoutSaving) {
    HeadlessRun run;
    // Block 1 qualifies, but the key is seen first. It is consumed there: a Q
    // reaching the menu would end the program before the save.
    const auto result = run.run("P20000{Enter}A{samples 100}Q{shot menu}SAFTER{Enter}Q");
    ASSERT_EQ(result.status, 0) << result.stderrText;
    EXPECT_TRUE(isMenu(run.textRows("menu")));
    EXPECT_TRUE(autoFilesIn(run.dataFolder()).empty());

    // Buffer 1 holds the whole capture, with the six markers and the automatic label.
    const auto file = readCaptureLines(run.dataFolder() / "AFTER");
    ASSERT_EQ(file.samples.size(), 12800u);
    std::vector<int> expected(12800, 255);
    for (int slot = 0; slot < 12794; ++slot) expected[slot] = slot % 256;
    EXPECT_EQ(file.samples, expected);
    EXPECT_EQ(file.label, std::string(kAutoLabel) + R"(,"","","")");
    EXPECT_EQ(file.counts, "0,0,0");
}

TEST(AutoCaptureEndToEnd, CyclesPrintBelowEachOtherWithoutClearing) {
    HeadlessRun run;
    // A negative check number never qualifies; the dump at the block check of
    // the second capture shows both cycles.
    const auto result = run.run("P-5{Enter}A{samples 13000}{shot second}{samples 13000}x{idle}{shot menu}Q");
    ASSERT_EQ(result.status, 0) << result.stderrText;
    const auto rows = run.textRows("second");
    ASSERT_EQ(rows.size(), 25u);
    for (int top : {0, 6}) {
        SCOPED_TRACE(top);
        EXPECT_EQ(rows[top + 0], padded(""));
        EXPECT_EQ(rows[top + 1], padded(""));
        EXPECT_EQ(rows[top + 2], padded("                        DATA BEING TAKEN"));
        EXPECT_EQ(rows[top + 3], padded("                     AUTOMATIC STOP ON SIGNAL"));
        EXPECT_EQ(rows[top + 4], padded(""));
        EXPECT_EQ(rows[top + 5], padded("    CHECKING INPUT"));
    }
    EXPECT_EQ(rows[12], padded(""));
    EXPECT_TRUE(isMenu(run.textRows("menu")));
    EXPECT_TRUE(autoFilesIn(run.dataFolder()).empty());
}

TEST(AutoCaptureEndToEnd, CheckNumberDecidesWhichCapturesAreSaved) {
    // Replayed sources whose block 1 scores a known amount and whose other
    // blocks score far above it.
    std::vector<int> score800(12800, 0);
    for (int slot = 0; slot < 640; ++slot) score800[slot] = 125;
    for (int slot = 0; slot < 40; slot += 5) score800[slot] = 25;  // 8 checked samples, 100 each
    std::vector<int> score799 = score800;
    score799[0] = 26;
    const std::vector<int> score0(12800, 125);

    struct Case {
        std::string source;  // a fixture name, or a sim source
        std::string answer;  // typed at the P prompt
        bool saves;
    };
    const std::vector<Case> cases = {
        // sim:idle: every checked sample deviates 130, so block 1 scores 16640.
        {"idle", "16640", false},
        {"idle", "16641", true},
        {"SCORE0", "-5", false},
        {"SCORE0", "1", true},
        // An empty answer and 0 give 800; 800.5 is kept.
        {"SCORE800", "", false},
        {"SCORE799", "", true},
        {"SCORE800", "0", false},
        {"SCORE799", "0", true},
        {"SCORE800", "800.5", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source + " with check number '" + c.answer + "'");
        HeadlessRun run;
        const auto fixtures = run.drive() / "SOURCES";
        std::filesystem::create_directory(fixtures);
        writeCaptureFixture(fixtures / "SCORE800", score800);
        writeCaptureFixture(fixtures / "SCORE799", score799);
        writeCaptureFixture(fixtures / "SCORE0", score0);
        const std::string port =
            c.source == "idle" ? "sim:idle" : "sim:file:" + (fixtures / c.source).string();
        // The key arrives during the second capture and ends the command at its block 1.
        const auto result = run.run(
            "P{shot prompt}" + c.answer + "{Enter}A{samples 13000}x{idle}{shot menu}Q", {"--port", port});
        ASSERT_EQ(result.status, 0) << result.stderrText;
        EXPECT_EQ(run.textRows("prompt").at(3),
                  padded(" INPUT NEW CHECK-NUMBER FOR AUTO-ANSWER ( DEFAULT = 800 )? "));
        EXPECT_TRUE(isMenu(run.textRows("menu")));
        EXPECT_EQ(autoFilesIn(run.dataFolder()),
                  c.saves ? std::set<std::string>{"AUTO.A"} : std::set<std::string>{});
    }
}

}  // namespace
}  // namespace korvalen
