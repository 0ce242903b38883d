/*
 * Pins down how typed DOS paths are split, normalised or refused, and how host file names are
 * turned back into DOS names. Nearly all tests walk a table of cases, with a trace that names the
 * failing row. Paths go through parseDosPath: accepted ones are compared by directories, name and
 * device, refused ones by the error code that codeOf catches. The remaining tests cover the
 * working directory reported for a pattern, the host entries that have a DOS name, and the
 * matching of such names against a pattern.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/errors.h"
#include "platform/files/dos_path.h"
#include "support/screen_text.h"

namespace korvalen {
namespace {

std::string joined(const std::vector<std::string>& directories) {
    std::string text;
    for (const std::string& directory : directories) text += directory + "\\";
    return text;
}

// Gives the code of the error the parse ends with, or 0 when it raises none; the row with the
// longest accepted path relies on that 0.
int codeOf(std::string_view path, Wildcards wildcards = Wildcards::kRefused) {
    return testing::errorCodeOf([&] { (void)parseDosPath(path, wildcards); });
}

// Paths are taken from the root whether or not they begin with a drive or a backslash, so C:X,
// \TI\X and TI\X need no current folder. Letters come out in upper case, and a slash separates
// like a backslash.
TEST(DosPath, ResolvesAcceptedPaths) {
    struct Case {
        std::string_view path;
        std::string_view directories;
        std::string_view name;
        // Rows that leave this out still have their device checked: LPT4 and PRNX must come out as
        // ordinary names, although they resemble printers.
        DosDevice device = DosDevice::kNone;
    };
    // A name without a point is cut after eight characters, and up to three more become its
    // extension. Blanks are trimmed after the cut: "ABCDEFG HIJ" splits into "ABCDEFG " and "HIJ"
    // and ends as ABCDEFG.HIJ, while "ABCDEFGHIJ K" keeps "IJ " as its extension and ends as
    // ABCDEFGH.IJ.
    const Case cases[] = {
        {"C:\\TI\\DTA\\AUTO.A", "TI\\DTA\\", "AUTO.A"},
        {"c:\\ti\\dta\\auto.a", "TI\\DTA\\", "AUTO.A"},
        {"C:\\TI\\DTA\\", "TI\\DTA\\", ""},  // the empty answer names the folder itself
        {"C:\\TI\\DTA\\SUB\\X", "TI\\DTA\\SUB\\", "X"},
        {"C:\\TI\\DTA\\..\\X", "TI\\", "X"},
        {"C:\\TI\\DTA\\.\\X", "TI\\DTA\\", "X"},
        {"C:\\TI\\DTA\\..", "TI\\", ""},
        {"C:\\..\\..\\X", "", "X"},  // ".." at the root stays at the root
        {"C:\\TI\\DTA\\..\\..\\..\\..\\ETC\\PASSWD", "ETC\\", "PASSWD"},
        {"C:", "", ""},
        {"C:X", "", "X"},
        {"\\TI\\X", "TI\\", "X"},
        {"TI\\X", "TI\\", "X"},
        {"C:\\TI\\DTA\\SUB/X", "TI\\DTA\\SUB\\", "X"},
        {"C:\\TI\\DTA\\ABCDEFGHIJ", "TI\\DTA\\", "ABCDEFGH.IJ"},
        {"C:\\TI\\DTA\\ABCDEFGHIJKLM", "TI\\DTA\\", "ABCDEFGH.IJK"},
        {"C:\\TI\\DTA\\DATA.TEXT", "TI\\DTA\\", "DATA.TEX"},
        {"C:\\TI\\DTA\\NAME.", "TI\\DTA\\", "NAME"},
        {"C:\\TI\\DTA\\MY FILE", "TI\\DTA\\", "MY FILE"},
        // Blanks at the end of a name or an extension are not part of it.
        {"C:\\TI\\DTA\\AB  ", "TI\\DTA\\", "AB"},
        {"C:\\TI\\DTA\\AB  .T ", "TI\\DTA\\", "AB.T"},
        {"C:\\TI\\DTA\\AB. ", "TI\\DTA\\", "AB"},
        {"C:\\TI \\DTA\\X", "TI\\DTA\\", "X"},
        {"C:\\TI\\DTA\\ABCDEFGH   ", "TI\\DTA\\", "ABCDEFGH"},
        {"C:\\TI\\DTA\\ABCDEFG HIJ", "TI\\DTA\\", "ABCDEFG.HIJ"},  // blanks left at the end by the cut
        {"C:\\TI\\DTA\\ABCDEFGHIJ K", "TI\\DTA\\", "ABCDEFGH.IJ"},
        {"C:\\TI\\DTA\\PRN", "TI\\DTA\\", "PRN", DosDevice::kPrinter},
        {"C:\\TI\\DTA\\lpt2.txt", "TI\\DTA\\", "LPT2.TXT", DosDevice::kPrinter},
        {"C:\\TI\\DTA\\NUL", "TI\\DTA\\", "NUL", DosDevice::kNull},
        {"C:\\TI\\DTA\\LPT4", "TI\\DTA\\", "LPT4"},
        {"C:\\TI\\DTA\\PRNX", "TI\\DTA\\", "PRNX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path));
        const DosPath path = parseDosPath(c.path, Wildcards::kRefused);
        EXPECT_EQ(joined(path.directories), c.directories);
        EXPECT_EQ(path.name, c.name);
        EXPECT_EQ(path.device, c.device);
    }
}

// Two codes keep two failures apart: 64 for text that is no acceptable path, 68 for a well-formed
// path on a drive other than C. 1:\X gets 64, because a digit is no drive letter.
TEST(DosPath, RefusesBadNamesAndOtherDrives) {
    struct Case {
        std::string_view path;
        int code;
    };
    // The length is judged on the text as typed, before any shortening. The prefix has 10
    // characters, so 119 letters reach 129, and one more is refused although the shortened name
    // would be the same.
    const std::string longest =
        "C:\\TI\\DTA\\" + std::string(119, 'A');  // 129 characters: 8.3-shortened, accepted
    // Needs a name of its own: the table holds only views, and a temporary string would be gone
    // before the loop reads it.
    const std::string tooLong = longest + "A";
    const Case cases[] = {
        {"C:\\TI\\DTA\\A\"B", 64},
        {"C:\\TI\\DTA\\A,B", 64},
        {"C:\\TI\\DTA\\A+B", 64},
        {"C:\\TI\\DTA\\A;B", 64},
        {"C:\\TI\\DTA\\A<B", 64},
        {"C:\\TI\\DTA\\A=B", 64},
        {"C:\\TI\\DTA\\A>B", 64},
        {"C:\\TI\\DTA\\A[B", 64},
        {"C:\\TI\\DTA\\A]B", 64},
        {"C:\\TI\\DTA\\A|B", 64},
        {"C:\\TI\\DTA\\A:B", 64},
        {"C:\\TI\\DTA\\C:\\X", 64},
        {"C:\\TI\\DTA\\A\tB", 64},
        {"C:\\TI\\DTA\\*.*", 64},
        {"C:\\TI\\DTA\\AUTO.?", 64},
        {"C:\\TI\\DTA\\A.B.C", 64},
        {"C:\\TI\\DTA\\...", 64},
        {"C:\\TI\\DTA\\.TXT", 64},
        {"C:\\TI\\DTA\\   ", 64},  // nothing but the blanks that are no part of a name
        {"C:\\TI\\DTA\\  .TXT", 64},
        {"C:\\TI\\DTA\\        X", 64},       // the cut leaves only blanks before the point
        {"C:\\TI\\DTA\\ABCDEFGHIJ.TXT", 64},  // cut, it would meet ABCDEFGH.TXT
        {"C:\\TI\\DTA\\CAF\xC9", 64},
        {"C:\\TI\\DTA\\A\x7F", 64},
        {"C:\\TI\\\\DTA\\X", 64},
        {"1:\\X", 64},
        {tooLong, 64},
        {longest, 0},
        {"D:\\TI\\DTA\\X", 68},
        {"a:X", 68},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path));
        EXPECT_EQ(codeOf(c.path), c.code);
    }
}

// Allowing wildcards opens only the last component to them; a star in a directory still gets the
// 64 of a bad name.
TEST(DosPath, WildcardsOnlyInTheLastComponentOfAPattern) {
    EXPECT_EQ(parseDosPath("C:\\TI\\DTA\\*.*", Wildcards::kAllowed).name, "*.*");
    EXPECT_EQ(codeOf("C:\\TI\\*\\X", Wildcards::kAllowed), 64);
}

TEST(DosPath, WorkingDirectoryIsTheRootOfC) {
    EXPECT_EQ(workingDirectoryOf("C:\\TI\\DTA\\*.*"), "C:\\");
    EXPECT_THROW((void)workingDirectoryOf("E:\\*.*"), SystemError);
}

// An entry shows only if typing its name would lead back to that same name, letter case aside.
// auto.a passes as AUTO.A, but data.text would be cut to DATA.TEX and so stays hidden. Device
// names are hidden too, since PRN when typed means the printer.
TEST(DosPath, HostEntriesShowOnlyWhenTheyAreDosNames) {
    struct Case {
        std::string_view host;
        std::optional<std::string> dos;
    };
    const Case cases[] = {
        {"AUTO.A", "AUTO.A"},
        {"auto.a", "AUTO.A"},
        {"Capture1.Txt", "CAPTURE1.TXT"},
        {"TI", "TI"},
        {".hidden", std::nullopt},
        {".~X.123.0", std::nullopt},  // the temporary of a save in progress
        {"capture_long.txt", std::nullopt},
        {"abcdefghij", std::nullopt},  // typed, that is ABCDEFGH.IJ: another file
        {"data.text", std::nullopt},
        {"name.", std::nullopt},
        {"a,b", std::nullopt},
        {"caf\xC3\xA9", std::nullopt},
        {"prn", std::nullopt},
        {"NUL.TXT", std::nullopt},
        // Names no DOS name can lead to: typed, each would be another path or refused.
        {"LP\\5.TXT", std::nullopt},
        {"A:B", std::nullopt},
        {"A*B", std::nullopt},
        {"A?B", std::nullopt},
        {"A\"B", std::nullopt},
        {"A<B", std::nullopt},
        {"A>B", std::nullopt},
        {"A|B", std::nullopt},
        {"A\tB", std::nullopt},
        {"AB ", std::nullopt},
        {"AB .TXT", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.host));
        EXPECT_EQ(dosNameOfHostEntry(c.host), c.dos);
    }
}

// Name and extension are matched apart: A* has no extension part and so takes AB but not AB.C,
// while *.* also takes DATA, which has no point. A question mark covers one character, so AUTO.?
// leaves out AUTO.BC.
TEST(DosPath, MatchesPatternsAsDosSearchesDo) {
    struct Case {
        std::string_view pattern;
        std::string_view name;
        bool matches;
    };
    const Case cases[] = {
        {"*.*", "AUTO.A", true},    {"*.*", "DATA", true},        {"*.*", ".", true},
        {"*.*", "..", true},        {"AUTO.*", "AUTO.Z", true},   {"AUTO.*", "AUTOX.Z", false},
        {"AUTO.?", "AUTO.B", true}, {"AUTO.?", "AUTO.BC", false}, {"A*", "AB", true},
        {"A*", "AB.C", false},      {"DATA", "DATA", true},       {"DATA", "DATA2", false},
        {"*", "..", true},          {"A*.*", ".", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " " + std::string(c.name));
        EXPECT_EQ(matchesPattern(c.pattern, c.name), c.matches);
    }
}

}  // namespace
}  // namespace korvalen
