/*
 * Checks a DOS-style directory listing by reading back the rows it leaves on a test screen.
 * listDirectory prints a header, the entries side by side and then the free space, while
 * listingEntryText formats a single entry. The error tests also look at the screen, because what
 * has been printed before the error is part of the behaviour.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "platform/errors.h"
#include "platform/files/directory_listing.h"
#include "platform/files/dos_file_system.h"
#include "support/screen_text.h"
#include "support/test_platform.h"

namespace korvalen {
namespace {

using testing::padded;

constexpr std::string_view kPattern = "C:\\TI\\DTA\\*.*";

// The temporary stream opens and closes at once, leaving an empty file. The braces matter: with
// parentheses the line would declare a variable called path.
void touch(const std::filesystem::path& path) {
    std::ofstream{path};
}

// The number depends on the host's disk, so only the shape of the row is checked, including the
// blanks that fill it up.
bool isFreeSpaceLine(const std::string& row) {
    return std::regex_match(row, std::regex(" [0-9]+ Bytes free *"));
}

TEST(DirectoryListing, EntryTakesEighteenColumns) {
    struct Case {
        DirectoryEntry entry;
        std::string_view text;
    };
    // Twelve columns hold the name and six hold either blanks or the directory mark. A base name
    // is padded to eight, so the dot of AUTO.A stands in column 9; the two dot entries have an
    // empty base and start in column 9 too.
    const Case cases[] = {
        {{"AUTO.A", false}, "AUTO    .A        "},
        {{"..", true}, "        ..  <DIR> "},
        {{".", true}, "        .   <DIR> "},
        {{"SUB", true}, "SUB         <DIR> "},
        {{"CAPTURE1.TXT", false}, "CAPTURE1.TXT      "},
        {{"DATA", false}, "DATA              "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.name);
        EXPECT_EQ(listingEntryText(c.entry), c.text);
    }
}

TEST(DirectoryListing, EmptyDataDirectoryShowsTheDotsThenTheFreeSpace) {
    testing::TestPlatform t;
    listDirectory(t.console, *t.files, kPattern);
    EXPECT_EQ(t.screen.rowText(1), padded("C:\\"));
    EXPECT_EQ(t.screen.rowText(2), padded("        .   <DIR>         ..  <DIR> "));
    EXPECT_TRUE(isFreeSpaceLine(t.screen.rowText(3))) << t.screen.rowText(3);
    EXPECT_EQ(t.screen.cursor().row, 4);
}

TEST(DirectoryListing, FourEntriesToALineAndAFullLastLineIsFollowedByAnEmptyOne) {
    testing::TestPlatform t;
    touch(t.dataFolder() / "AUTO.A");
    touch(t.dataFolder() / "AUTO.B");
    listDirectory(t.console, *t.files, kPattern);
    // The dot entries count, so two files already make four entries and fill the row with 4 x 18 =
    // 72 columns.
    EXPECT_EQ(t.screen.rowText(2),
              padded("        .   <DIR>         ..  <DIR> AUTO    .A        AUTO    .B        "));
    EXPECT_EQ(t.screen.rowText(3), padded(""));
    EXPECT_TRUE(isFreeSpaceLine(t.screen.rowText(4)));

    touch(t.dataFolder() / "CAPTURE");
    listDirectory(t.console, *t.files, kPattern);
    // The screen is not cleared between the listings. The first used rows 1 to 4, so the second
    // has its header in row 5, four entries in row 6 and the fifth in row 7.
    EXPECT_EQ(t.screen.rowText(7), padded("CAPTURE           "));
    EXPECT_TRUE(isFreeSpaceLine(t.screen.rowText(8)));
}

TEST(DirectoryListing, MissingDataDirectoryGives53AfterTheHeader) {
    testing::TestPlatform t;
    std::filesystem::remove_all(t.dataFolder());
    try {
        listDirectory(t.console, *t.files, kPattern);
        FAIL() << "no error";
    } catch (const SystemError& error) {
        EXPECT_EQ(error.code, 53);
    }
    EXPECT_EQ(t.screen.rowText(1), padded("C:\\"));
    // The header has been printed and its line ended before the search for entries fails.
    EXPECT_EQ(t.screen.cursor().row, 2);
}

TEST(DirectoryListing, AnotherDriveGives68BeforeAnythingIsPrinted) {
    testing::TestPlatform t;
    try {
        listDirectory(t.console, *t.files, "D:\\*.*");
        FAIL() << "no error";
    } catch (const SystemError& error) {
        EXPECT_EQ(error.code, 68);
    }
    // Unlike the missing directory above, a wrong drive is found before the header is printed.
    EXPECT_EQ(t.screen.rowText(1), padded(""));
}

}  // namespace
}  // namespace korvalen
