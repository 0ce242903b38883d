// S, L, E and F as a user meets them: captures written to drive C:, read back
// into either buffer, the listing, and the names and failures that end on the
// error screen.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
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

std::string errorRow(int code) {
    return padded("   THERE IS AN ERROR NUMBER  " + std::to_string(code) + " ");
}

bool isMenu(const std::vector<std::string>& rows) {
    return rows.size() == 25 && rows[23] == padded("               CHOOSE ONE: ");
}

// The entries drive C shows: hidden ones (the timing beside a capture) left out.
std::set<std::string> entriesOf(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with('.')) names.insert(name);
    }
    return names;
}

// Values that tell the slots apart and cover the signed 16-bit range.
std::vector<int> variedSamples() {
    std::vector<int> samples(12800);
    for (int slot = 0; slot < 12800; ++slot) samples[slot] = (slot * 37 + slot / 256) % 256;
    samples[0] = -32768;
    samples[1] = -1;
    samples[2] = 32767;
    samples[12799] = 4095;
    return samples;
}

// A file-size limit for the program a run starts (children inherit it, and
// SIGXFSZ ignored, so that a write past it fails with EFBIG instead of killing).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limited = old_;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
        oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        ::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*oldHandler_)(int) = SIG_DFL;
};

TEST(FileEndToEnd, CaptureSavedLoadedIntoBufferTwoAndSavedAgainIsIdentical) {
    HeadlessRun run;
    // The name is typed in lower case the first time: it is created upper case
    // and found again whatever the case.
    const auto result = run.run(
        "I{samples 1000}xW1AW{Enter}7.040 TEST{Enter}"
        "Sname1{Enter}ENAME1{Enter}SNAME2{Enter}"
        "[SName3{Enter}{shot menu}Q");
    ASSERT_EQ(result.status, 0) << result.stderrText;
    EXPECT_TRUE(isMenu(run.textRows("menu")));
    EXPECT_EQ(entriesOf(run.dataFolder()), (std::set<std::string>{"NAME1", "NAME2", "NAME3"}));

    const auto saved = readCaptureLines(run.dataFolder() / "NAME1");
    const std::vector<int> captured = testing::rampCapture(0, 1000);
    EXPECT_EQ(saved.samples, std::vector<int>(captured.begin(), captured.begin() + 12800));
    EXPECT_EQ(saved.label, R"("12-20-2026","09:30:15","W1AW","7.040 TEST",1000,"","","")");
    EXPECT_EQ(saved.counts, "0,0,0");
    const std::string first = readFile(run.dataFolder() / "NAME1");
    EXPECT_EQ(readFile(run.dataFolder() / "NAME2"), first) << "E changed buffer 1";
    // After [ buffer 1 holds what E read into buffer 2 (the spare fields are
    // empty in both buffers, so nothing else may differ).
    EXPECT_EQ(readFile(run.dataFolder() / "NAME3"), first) << "E did not read the whole file into buffer 2";
}

TEST(FileEndToEnd, LoadedFileIsSavedBackByteForByte) {
    HeadlessRun run;
    CaptureLabel label;
    label.date = "11-30-2025";
    label.time = "23:59:58";
    label.callsign = " DL1ABC ";
    label.comments = "14.070, PSK";
    label.stopIndex = "4321";
    label.spareTexts = {"ONE", "", " 3 "};
    label.spareCounts = {-32768, 0, 32767};
    writeCaptureFixture(run.dataFolder() / "FIX", variedSamples(), label);

    const auto result = run.run("LFIX{Enter}SCOPY{Enter}Q");
    ASSERT_EQ(result.status, 0) << result.stderrText;
    EXPECT_EQ(readFile(run.dataFolder() / "COPY"), readFile(run.dataFolder() / "FIX"));
}

TEST(FileEndToEnd, BufferOneRightAfterStartUpSavesAs38449Bytes) {
    HeadlessRun run;
    const auto result = run.run("S{shot prompt}FRESH{Enter}Q");
    ASSERT_EQ(result.status, 0) << result.stderrText;
    EXPECT_EQ(run.textRows("prompt").at(2), padded("   ENTER FILENAME ? "));
    const auto path = run.dataFolder() / "FRESH";
    EXPECT_EQ(std::filesystem::file_size(path), 38449u);
    const auto file = readCaptureLines(path);
    EXPECT_EQ(file.samples, std::vector<int>(12800, 0));
    EXPECT_EQ(file.label, R"("12-20-2026","09:30:15","","",0,"","","")");
    EXPECT_EQ(file.counts, "0,0,0");
}

TEST(FileEndToEnd, ListingShowsTheDotEntriesThenTheNamesFourToALine) {
    HeadlessRun run;
    // The first listing is ended with Q and the second with an arrow key:
    // neither reaches the menu (Q would end the program before "back").
    const auto result = run.run(
        "F{shot empty}Q{shot back}"
        "SZED.TXT{Enter}SAUTO.B{Enter}Sdata{Enter}SAUTO.A{Enter}SLONGNAMEX{Enter}SB1{Enter}"
        "F{shot full}{Right}{shot back2}Q");
    ASSERT_EQ(result.status, 0) << result.stderrText;
    const std::regex freeLine(R"( \d+ Bytes free *)");

    const auto empty = run.textRows("empty");
    ASSERT_EQ(empty.size(), 25u);
    EXPECT_EQ(empty[0], padded("C:\\"));
    EXPECT_EQ(empty[1], padded("        .   <DIR>         ..  <DIR> "));
    EXPECT_TRUE(std::regex_match(empty[2], freeLine)) << empty[2];
    EXPECT_EQ(empty[3], padded(""));
    EXPECT_EQ(empty[4], padded(""));
    EXPECT_EQ(empty[5], padded("      ANY KEY TO RETURN TO MENU"));
    EXPECT_TRUE(isMenu(run.textRows("back")));

    // Eight entries fill two lines, so an empty line comes before the free space.
    const auto full = run.textRows("full");
    ASSERT_EQ(full.size(), 25u);
    EXPECT_EQ(full[0], padded("C:\\"));
    EXPECT_EQ(full[1], padded("        .   <DIR>         ..  <DIR> AUTO    .A        AUTO    .B        "));
    EXPECT_EQ(full[2], padded("B1                DATA              LONGNAME.X        ZED     .TXT      "));
    EXPECT_EQ(full[3], padded(""));
    EXPECT_TRUE(std::regex_match(full[4], freeLine)) << full[4];
    EXPECT_EQ(full[7], padded("      ANY KEY TO RETURN TO MENU"));
    EXPECT_TRUE(isMenu(run.textRows("back2")));
}

TEST(FileEndToEnd, TypedNamesThatCannotBeOpenedShowTheirErrorCode) {
    struct Case {
        std::string keys;
        int code;
    };
    const std::vector<Case> cases = {
        {"LMISSING{Enter}", 53},   {"EMISSING{Enter}", 53},   {"LNOSUCH\\X{Enter}", 76},
        {"ENOSUCH\\X{Enter}", 76}, {"SNOSUCH\\X{Enter}", 76}, {"SA*B{Enter}", 64},
        {"LA?B{Enter}", 64},       {"S\"A,B\"{Enter}", 64},   {"SA+B{Enter}", 64},
        {"S{Enter}", 75},                                // the data directory itself
        {"LSUB{Enter}", 75},       {"SSUB{Enter}", 75},  // a directory
        {"SREADONLY{Enter}", 75},                        // replaced by nothing, not even by a rename over it
    };
    HeadlessRun run;
    std::filesystem::create_directory(run.dataFolder() / "SUB");
    writeCaptureFixture(run.dataFolder() / "READONLY", variedSamples());
    const std::string readOnly = readFile(run.dataFolder() / "READONLY");
    std::filesystem::permissions(run.dataFolder() / "READONLY", std::filesystem::perms::owner_read |
                                                                    std::filesystem::perms::group_read |
                                                                    std::filesystem::perms::others_read);
    std::string keys;
    for (std::size_t i = 0; i < cases.size(); ++i)
        keys += cases[i].keys + "{shot e" + std::to_string(i) + "}x";
    // Unquoted, the comma makes the prompt ask again; the next answer is saved.
    keys += "SA,B{Enter}{shot redo}GOOD{Enter}{shot menu}Q";
    const auto result = run.run(keys);
    ASSERT_EQ(result.status, 0) << result.stderrText;

    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].keys);
        EXPECT_EQ(run.textRows("e" + std::to_string(i)).at(3), errorRow(cases[i].code));
    }
    const auto redo = run.textRows("redo");
    EXPECT_EQ(redo.at(2), padded("   ENTER FILENAME ? A,B"));
    const auto refusal = std::find(redo.begin(), redo.end(), padded("Redo from start"));
    ASSERT_NE(refusal, redo.end());
    ASSERT_NE(refusal + 1, redo.end());
    EXPECT_EQ(refusal[1], padded("   ENTER FILENAME ? "));
    EXPECT_TRUE(isMenu(run.textRows("menu")));
    EXPECT_EQ(entriesOf(run.dataFolder()), (std::set<std::string>{"GOOD", "READONLY", "SUB"}));
    EXPECT_TRUE(std::filesystem::is_empty(run.dataFolder() / "SUB"));
    EXPECT_EQ(readFile(run.dataFolder() / "READONLY"), readOnly);
}

TEST(FileEndToEnd, TrailingBlanksAndNamesThatAreNoDosNames) {
    HeadlessRun run;
    std::ofstream(run.dataFolder() / "LP\\5.TXT") << "not a capture";
    // Quoted, the blanks reach the file layer; they are no part of the name.
    const auto result = run.run("S\"AB  \"{Enter}SAB{Enter}F{shot list}xLLP\\5.TXT{Enter}{shot load}xQ");
    ASSERT_EQ(result.status, 0) << result.stderrText;
    EXPECT_EQ(entriesOf(run.dataFolder()), (std::set<std::string>{"AB", "LP\\5.TXT"}));
    EXPECT_EQ(run.textRows("list").at(1),
              padded("        .   <DIR>         ..  <DIR> AB"));
    EXPECT_EQ(run.textRows("load").at(3), errorRow(76));  // LP is no folder of drive C:
}

// A disk mounted read-only: replacing a file is refused as creating one is.
TEST(FileEndToEnd, WriteProtectedDiskRefusesSavesWith70) {
    HeadlessRun run;
    writeCaptureFixture(run.dataFolder() / "OLD", variedSamples());
    const std::string old = readFile(run.dataFolder() / "OLD");
    const std::string drive = run.drive().string();
    std::string command = "unshare -rm sh -c 'mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\" \"$0\" "
                          "&& exec \"$@\"' " + drive + " " KORVALEN_BINARY;
    for (const std::string& argument : run.arguments("SOLD{Enter}{shot old}xSNEW{Enter}{shot new}xQ"))
        command += " '" + argument + "'";
    if (std::system(("unshare -rm true 2>/dev/null")) != 0) GTEST_SKIP() << "no mount namespace here";
    ASSERT_EQ(std::system((command + " 2>/dev/null").c_str()), 0);
    EXPECT_EQ(run.textRows("old").at(3), errorRow(70));
    EXPECT_EQ(run.textRows("new").at(3), errorRow(70));
    EXPECT_EQ(readFile(run.dataFolder() / "OLD"), old);
}

TEST(FileEndToEnd, NamesResolveInsideDriveC) {
    HeadlessRun run;
    std::filesystem::create_directory(run.dataFolder() / "SUB");
    const auto result =
        run.run("Ssub\\x{Enter}S..\\UP{Enter}S..\\..\\..\\..\\ROOT{Enter}S  PADDED  {Enter}Q");
    ASSERT_EQ(result.status, 0) << result.stderrText;
    EXPECT_TRUE(std::filesystem::exists(run.dataFolder() / "SUB" / "X"));
    EXPECT_TRUE(std::filesystem::exists(run.drive() / "TI" / "UP"));
    // ".." at the root of C: stays at the root: nothing lands beside the drive folder.
    EXPECT_TRUE(std::filesystem::exists(run.drive() / "ROOT"));
    EXPECT_FALSE(std::filesystem::exists(run.drive().parent_path() / "ROOT"));
    EXPECT_TRUE(std::filesystem::exists(run.dataFolder() / "PADDED"));
}

TEST(FileEndToEnd, MissingDataDirectoryFailsEveryFileCommand) {
    HeadlessRun run;
    std::filesystem::remove(run.dataFolder());
    const auto result = run.run(
        "F{shot f}xSX{Enter}{shot s}xLX{Enter}{shot l}xEX{Enter}{shot e}xP20000{Enter}A{idle}{shot a}xQ");
    ASSERT_EQ(result.status, 0) << result.stderrText;
    EXPECT_EQ(run.textRows("f").at(3), errorRow(53));
    EXPECT_EQ(run.textRows("s").at(3), errorRow(76));
    EXPECT_EQ(run.textRows("l").at(3), errorRow(76));
    EXPECT_EQ(run.textRows("e").at(3), errorRow(76));
    EXPECT_EQ(run.textRows("a").at(3), errorRow(76));
    EXPECT_EQ(entriesOf(run.drive() / "TI"), std::set<std::string>{});
}

TEST(FileEndToEnd, SaveThatFailsMidwayLeavesTheOldFileIntact) {
    HeadlessRun run;
    writeCaptureFixture(run.dataFolder() / "OLD", variedSamples());
    writeCaptureFixture(run.dataFolder() / "AUTO.A", std::vector<int>(12800, 99));
    const std::string old = readFile(run.dataFolder() / "OLD");
    const std::string oldAuto = readFile(run.dataFolder() / "AUTO.A");
    ASSERT_GT(old.size(), 20000u);
    testing::RunResult result;
    {
        // Room for the dumps, not for a capture file.
        const FileSizeLimit limit(20000);
        result = run.run("SOLD{Enter}{shot old}xSNEW{Enter}{shot new}xP20000{Enter}A{idle}{shot auto}xQ");
    }
    ASSERT_EQ(result.status, 0) << result.stderrText;
    EXPECT_EQ(run.textRows("old").at(3), errorRow(61));
    // The failed save released its channel: the next one fails the same way, not with 55.
    EXPECT_EQ(run.textRows("new").at(3), errorRow(61));
    // The automatic save ends the A command with the same error.
    EXPECT_EQ(run.textRows("auto").at(3), errorRow(61));
    EXPECT_EQ(readFile(run.dataFolder() / "OLD"), old);
    EXPECT_EQ(readFile(run.dataFolder() / "AUTO.A"), oldAuto);
    const auto left = entriesOf(run.dataFolder());
    EXPECT_TRUE(left == (std::set<std::string>{"AUTO.A", "OLD"}) ||
                left == (std::set<std::string>{"AUTO.A", "NEW", "OLD"}))
        << "a temporary file was left behind";
}

TEST(FileEndToEnd, FailedLoadsLeaveTheBuffersUsableForTheNextSaveAndLoad) {
    HeadlessRun run;
    CaptureLabel goodLabel;
    goodLabel.callsign = "GOOD";
    goodLabel.stopIndex = "4000";
    goodLabel.spareTexts = {"A", "B", "C"};
    goodLabel.spareCounts = {1, 2, 3};
    const std::vector<int> goodSamples = variedSamples();
    writeCaptureFixture(run.dataFolder() / "GOOD", goodSamples, goodLabel);

    CaptureLabel secondLabel;
    secondLabel.callsign = "SECOND";
    secondLabel.comments = "FOR BUFFER 2";
    secondLabel.stopIndex = "777";
    std::vector<int> secondSamples(12800);
    for (int slot = 0; slot < 12800; ++slot) secondSamples[slot] = slot % 200;
    writeCaptureFixture(run.dataFolder() / "SECOND", secondSamples, secondLabel);

    // A file that ends inside the samples: 100 of them are read, then 62.
    std::string shortFile;
    for (int i = 0; i < 100; ++i) shortFile += "7\r\n";
    {
        std::ofstream out(run.dataFolder() / "SHORT", std::ios::binary);
        out << shortFile;
    }

    const auto result = run.run(
        "LGOOD{Enter}ESECOND{Enter}"
        "LMISSING{Enter}{shot e1}xEMISSING{Enter}{shot e2}xSAFTER1{Enter}"
        "[SAFTER2{Enter}"
        "LSHORT{Enter}{shot e3}xSPART{Enter}"
        "ESHORT{Enter}{shot e4}xESECOND{Enter}{shot menu}[SAFTER3{Enter}Q");
    ASSERT_EQ(result.status, 0) << result.stderrText;
    EXPECT_EQ(run.textRows("e1").at(3), errorRow(53));
    EXPECT_EQ(run.textRows("e2").at(3), errorRow(53));
    EXPECT_EQ(run.textRows("e3").at(3), errorRow(62));
    EXPECT_EQ(run.textRows("e4").at(3), errorRow(62));
    EXPECT_TRUE(isMenu(run.textRows("menu"))) << "E after a failed E";

    // Buffer 1 is untouched by the failed L.
    EXPECT_EQ(readFile(run.dataFolder() / "AFTER1"), readFile(run.dataFolder() / "GOOD"));
    // Buffer 2 is untouched by the failed E; [ keeps buffer 1's spare fields.
    CaptureLabel copiedLabel = secondLabel;
    copiedLabel.spareTexts = goodLabel.spareTexts;
    copiedLabel.spareCounts = goodLabel.spareCounts;
    const std::string copied = testing::captureFileText(secondSamples, copiedLabel);
    EXPECT_EQ(readFile(run.dataFolder() / "AFTER2"), copied);
    // The load that failed while reading stored the 100 samples it read and nothing else.
    std::vector<int> partSamples = secondSamples;
    for (int slot = 0; slot < 100; ++slot) partSamples[slot] = 7;
    EXPECT_EQ(readFile(run.dataFolder() / "PART"), testing::captureFileText(partSamples, copiedLabel));
    // E works again after an E that failed while reading.
    EXPECT_EQ(readFile(run.dataFolder() / "AFTER3"), copied);
}

}  // namespace
}  // namespace korvalen
