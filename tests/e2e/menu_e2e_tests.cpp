// The program as a user meets it, run headless with a key script.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/headless_run.h"

namespace korvalen {
namespace {

using testing::HeadlessRun;

TEST(MenuEndToEnd, QuitEndsWithStatusZero) {
    HeadlessRun run;
    const auto result = run.run("Q");
    EXPECT_EQ(result.status, 0) << result.stderrText;
}

// The name given in {shot m} picks the dump: textRows, m.json and m.png all come from that one
// shot, taken before Q ends the run.
TEST(MenuEndToEnd, MenuDumpShowsTheMenuRowsModeAndCursor) {
    HeadlessRun run;
    const auto result = run.run("{shot m}Q");
    ASSERT_EQ(result.status, 0) << result.stderrText;
    const auto rows = run.textRows("m");
    ASSERT_EQ(rows.size(), 25u);
    // Rows are compared at their full width of 80 columns: 31 blanks, the 8 letters of the title
    // and 41 blanks here. A changed menu text needs its padding changed too.
    EXPECT_EQ(rows[1], "                               KORVALEN" + std::string(41, ' '));
    EXPECT_EQ(rows[8], "               A --- INPUT DATA WITH AUTOMATIC STOP " + std::string(28, ' '));
    EXPECT_EQ(rows[10], "               V --- VIEW DATA FROM BUFFER 1 " + std::string(35, ' '));
    EXPECT_EQ(rows[19], "               P --- CHANGE AUTO-SAVE CHECK-NUMBER " + std::string(29, ' '));
    EXPECT_EQ(rows[23], "               CHOOSE ONE: " + std::string(53, ' '));
    // Row and column count from 1 here, while rows[] counts from 0: row 24 is rows[23], and its
    // prompt takes 27 columns, so the cursor waits in column 28.
    EXPECT_EQ(run.readDump("m.json"),
              "{\"mode\": 9, \"cursor\": {\"row\": 24, \"col\": 28}, \"background\": 1, \"viewport\": null, "
              "\"buffers\": [null, null], \"title\": \"KORVALEN\"}\n");
    const std::string png = run.readDump("m.png");
    // Must stop the test when it fails, since be32 below indexes up to byte 23 without a check of
    // its own.
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // IHDR: width and height, big-endian, at bytes 16..23.
    const auto be32 = [&](std::size_t at) {
        // A plain char may be signed, so a byte from 80h up would spread its sign over the higher
        // bits. Width 640 is stored as 00 00 02 80: 2 << 8 is 512, and 80h adds 128.
        return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
    };
    EXPECT_EQ(be32(16), 640u);
    EXPECT_EQ(be32(20), 350u);
}

TEST(MenuEndToEnd, ScriptUsedUpWritesTheFinalDumpAndEnds) {
    HeadlessRun run;
    // No Q and no {shot}: the program itself writes the dump named "final" once the keys run out.
    const auto result = run.run("x");
    EXPECT_EQ(result.status, 0) << result.stderrText;
    EXPECT_EQ(run.textRows("final").at(23).substr(0, 27), "               CHOOSE ONE: ");
}

TEST(MenuEndToEnd, HighPortBaseStartsNormally) {
    HeadlessRun run;
    // D010h is above 7FFFh, so it would be negative (-12272) as a signed 16-bit number.
    const auto result = run.run("{shot m}Q", {"--port-base", "0xD010"});
    EXPECT_EQ(result.status, 0) << result.stderrText;
    EXPECT_EQ(run.textRows("m").at(1).substr(0, 39), "                               KORVALEN");
}

TEST(MenuEndToEnd, CopyAtStartUpGivesBufferTwoTheStartUpLabel) {
    HeadlessRun run;
    // Nothing is captured or loaded before the copy, so the date and time expected below are those
    // buffer 1 has from the start.
    const auto result = run.run("]21{Enter}{shot view2}mQ");
    ASSERT_EQ(result.status, 0) << result.stderrText;
    const auto rows = run.textRows("view2");
    EXPECT_EQ(rows.at(0).substr(0, 15), "12-20-2026     ");
    EXPECT_EQ(rows.at(1).substr(0, 15), "09:30:15       ");
}

TEST(MenuEndToEnd, FailuresShowTheErrorScreenAndAKeyReturnsToTheMenu) {
    struct Case {
        const char* what;
        const char* keys;
        std::vector<std::string> options;
        const char* codeRow;
    };
    // FFFFh is accepted as a base at start-up. The error comes only with D, as the next address,
    // 10000h, no longer fits 16 bits.
    const Case cases[] = {
        {"load of a missing file",
         "LNOSUCH{Enter}{shot error}x{shot menu}Q",
         {},
         "   THERE IS AN ERROR NUMBER  53 "},
        {"registers past FFFFh",
         "D{shot error}x{shot menu}Q",
         {"--port-base", "0xFFFF"},
         "   THERE IS AN ERROR NUMBER  6 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessRun run;
        const auto result = run.run(c.keys, c.options);
        ASSERT_EQ(result.status, 0) << result.stderrText;
        const auto error = run.textRows("error");
        // The blank that ends codeRow is compared as well, so a code such as 60 cannot pass for 6.
        EXPECT_EQ(error.at(3).substr(0, std::string(c.codeRow).size()), c.codeRow);
        EXPECT_EQ(error.at(11).substr(0, 22), "   ANY KEY TO CONTINUE");
        EXPECT_EQ(run.textRows("menu").at(23).substr(0, 27), "               CHOOSE ONE: ");
    }
}

TEST(MenuEndToEnd, HighPortBaseSamplesNormally) {
    HeadlessRun run;
    // The x ends the sampling, and the two bare Enters leave the callsign and the comments empty
    // before S saves.
    const auto result = run.run("D{samples 100}x{Enter}{Enter}SHIGH{Enter}Q", {"--port-base", "0xE800"});
    ASSERT_EQ(result.status, 0) << result.stderrText;
    const std::string file = testing::readFile(run.dataFolder() / "HIGH");
    EXPECT_EQ(file.substr(0, 12), "0\r\n1\r\n2\r\n3\r\n") << "the ramp's first samples";
}

TEST(MenuEndToEnd, BadOptionsExitWithStatusTwo) {
    // Never run itself: it only lends a folder for the pipe.
    const HeadlessRun folders;
    const std::string fifo = (folders.drive() / "FIFO").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::vector<std::vector<std::string>> cases = {
        // Special files are refused at once, never read: these would spin, wait or fill the memory.
        {"--display", "headless", "--port", "sim:file:/dev/zero"},
        {"--display", "headless", "--port", "sim:file:" + fifo},
        {"--display", "headless", "--keys-file", "/dev/zero"},
        {"--display", "sideways"},
        {"--clock", "yesterday"},
        {"--display", "headless", "--keys", "{Nope}"},
        {"--display", "headless", "--port", "serial"},
        {"--display", "headless", "--port-base", "0x12345"},
        {"--no-such-option"},
        {"--keys", "Q"},
    };
    for (const auto& arguments : cases) {
        SCOPED_TRACE(arguments.back());
        // The time limit turns an option that hangs the program into a failed case instead of a
        // stuck test.
        const auto result = HeadlessRun::runRaw(arguments, std::chrono::seconds(20));
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.status, 2);
        EXPECT_FALSE(result.stderrText.empty());
        // The first line end must also be the last character. Empty text would pass this
        // comparison, because 0 - 1 wraps round to npos, so the check for emptiness above is
        // needed too.
        EXPECT_EQ(result.stderrText.find('\n'), result.stderrText.size() - 1)
            << "one line: " << result.stderrText;
    }
}

}  // namespace
}  // namespace korvalen
