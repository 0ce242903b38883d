/*
 * Runs DosFileSystem on a temporary host folder that plays drive C and checks the outcome through
 * plain host file calls. The fixture gives each test its own drive, and save and load go through
 * channel 1 as open, transfer, close. Errors are compared as numeric codes through errorCodeOf,
 * where 0 stands for no error. Disk faults come from writeUntilFull, which is passed in when a
 * DosFileSystem is built and is steered by roomBytes and failureErrno, so those have to be set
 * before the save.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <set>

#include "platform/errors.h"
#include "platform/files/dos_file_system.h"
#include "support/full_disk.h"
#include "support/screen_text.h"

namespace korvalen {
namespace {

using testing::errorCodeOf;

namespace fs = std::filesystem;

// The process id keeps test programs running side by side apart, and the counter keeps the folders
// of one process apart. A folder left by an earlier process with the same id is removed first.
fs::path makeTemporaryFolder(std::string_view what) {
    static std::atomic<int> counter{0};
    const fs::path folder =
        fs::temp_directory_path() / ("korvalen-" + std::string(what) + "-" + std::to_string(::getpid()) +
                                     "-" + std::to_string(counter++));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Writes past DosFileSystem, so that a test can set up host names which a DOS path cannot create.
void writeHostFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Returns the raw bytes, including any after an end-of-file byte, where load would stop.
std::string readHostFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Holds whatever is in the folder, hidden names included, so a partial file left behind makes a
// comparison fail.
std::set<std::string> hostNames(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

using testing::full_disk::failureErrno;
using testing::full_disk::roomBytes;
using testing::full_disk::writeUntilFull;

class DosFileSystemTest : public ::testing::Test {
protected:
    // Runs once drive_ and files_ are both initialised, so files_ is built while the drive folder
    // exists but TI\DTA does not yet.
    DosFileSystemTest() { fs::create_directories(data()); }
    // The error_code form is used because an exception leaving a destructor would end the program.
    ~DosFileSystemTest() override {
        std::error_code ignored;
        fs::remove_all(drive_, ignored);
    }

    [[nodiscard]] fs::path data() const { return drive_ / "TI" / "DTA"; }

    // A step that throws skips the ones after it, so a failed write leaves out closeChannel. The
    // disk fault test relies on this when it asks whether the channel is still open.
    void save(DosFileSystem& files, std::string_view path, std::string_view bytes) {
        files.openOutput(1, path);
        files.writeBytes(1, bytes);
        files.closeChannel(1);
    }

    // The result of readByte is compared with kEndOfFile as an int, before it is narrowed to char.
    std::string load(std::string_view path) {
        files_.openInput(1, path);
        std::string bytes;
        for (int byte = files_.readByte(1); byte != DosFileSystem::kEndOfFile; byte = files_.readByte(1)) {
            bytes += static_cast<char>(byte);
        }
        files_.closeChannel(1);
        return bytes;
    }

    // Must stay declared before files_, which is initialised from it: members are initialised in
    // order of declaration.
    fs::path drive_ = makeTemporaryFolder("drive");
    DosFileSystem files_{drive_, std::nullopt};
};

TEST_F(DosFileSystemTest, FailedOpensRaiseTheirCodeAndLeaveTheChannelClosed) {
    writeHostFile(data() / "EXISTS", "x");
    fs::create_directory(data() / "SUB");
    enum class Open { kInput, kOutput };
    struct Case {
        Open open;
        std::string_view path;
        int code;
    };
    // In these cases 53 is a file missing from a folder that exists, 76 a folder missing on the
    // way, 75 something that exists but cannot be opened like this, 64 a malformed name and 68
    // another drive.
    const Case cases[] = {
        {Open::kInput, "C:\\TI\\DTA\\MISSING", 53},
        {Open::kInput, "C:\\TI\\NOPE\\X", 76},
        {Open::kOutput, "C:\\TI\\NOPE\\X", 76},
        {Open::kOutput, "C:\\TI\\DTA\\EXISTS\\X", 76},  // a file is no folder
        {Open::kInput, "C:\\TI\\DTA\\SUB", 75},
        {Open::kOutput, "C:\\TI\\DTA\\SUB", 75},
        {Open::kInput, "C:\\TI\\DTA\\", 75},  // the empty answer: the data directory itself
        {Open::kOutput, "C:\\TI\\DTA\\", 75},
        {Open::kOutput, "C:\\TI\\DTA\\A*", 64},
        {Open::kInput, "C:\\TI\\DTA\\A,B", 64},
        {Open::kOutput, "D:\\TI\\DTA\\X", 68},
        {Open::kInput, "C:\\TI\\DTA\\PRN", 75},   // the printer cannot be read
        {Open::kOutput, "C:\\TI\\DTA\\PRN", 24},  // no printer given: not ready
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path));
        const int code = errorCodeOf([&] {
            if (c.open == Open::kInput) {
                files_.openInput(1, c.path);
            } else {
                files_.openOutput(1, c.path);
            }
        });
        EXPECT_EQ(code, c.code);
        // The cases share channel 1, so one left open would also make the next case fail with 55
        // in place of its own code.
        EXPECT_FALSE(files_.isOpen(1));
    }
    // None of the refused output opens may have created a file.
    EXPECT_EQ(hostNames(data()), (std::set<std::string>{"EXISTS", "SUB"}));
}

TEST_F(DosFileSystemTest, MatchesNamesWithoutCaseAndCreatesThemInUpperCase) {
    writeHostFile(data() / "mixed.Cap", "old");
    EXPECT_EQ(load("C:\\ti\\Dta\\MIXED.CAP"), "old");

    save(files_, "C:\\TI\\DTA\\mixed.cap", "new");
    save(files_, "C:\\TI\\DTA\\fresh.dat", "fresh");
    // Eleven characters without a dot: the first eight become the name and the other three the
    // extension, giving ABCDEFGH.IJK.
    save(files_, "C:\\TI\\DTA\\abcdefghijk", "short");
    EXPECT_EQ(hostNames(data()), (std::set<std::string>{"mixed.Cap", "FRESH.DAT", "ABCDEFGH.IJK"}));
    EXPECT_EQ(readHostFile(data() / "mixed.Cap"), "new") << "an existing file is replaced under its own name";
    EXPECT_EQ(load("C:\\TI\\DTA\\ABCDEFGH.IJK"), "short");
}

TEST_F(DosFileSystemTest, DotDotAtTheRootStaysInTheDriveFolder) {
    // Two of the four steps up lead from TI\DTA to the root, and the other two stay there.
    save(files_, "C:\\TI\\DTA\\..\\..\\..\\..\\ESCAPE", "x");
    save(files_, "C:\\TI\\DTA\\..\\UP", "y");
    EXPECT_EQ(readHostFile(drive_ / "ESCAPE"), "x");
    EXPECT_EQ(readHostFile(drive_ / "TI" / "UP"), "y");
    EXPECT_FALSE(fs::exists(drive_.parent_path() / "ESCAPE"));
}

TEST_F(DosFileSystemTest, SymbolicLinksAreNeverFollowed) {
    const fs::path outside = makeTemporaryFolder("outside");
    writeHostFile(outside / "SECRET", "secret");
    fs::create_symlink(outside / "SECRET", data() / "LINK");
    fs::create_directory_symlink(outside, data() / "LDIR");
    fs::create_directory_symlink(outside, drive_ / "OUT");

    // A link to a file counts as a missing file (53), and a link used as a folder counts as a
    // missing folder (76).
    EXPECT_EQ(errorCodeOf([&] { files_.openInput(1, "C:\\TI\\DTA\\LINK"); }), 53);
    EXPECT_EQ(errorCodeOf([&] { files_.openInput(1, "C:\\TI\\DTA\\LDIR\\SECRET"); }), 76);
    EXPECT_EQ(errorCodeOf([&] { files_.openOutput(1, "C:\\TI\\DTA\\LDIR\\SECRET"); }), 76);
    EXPECT_EQ(errorCodeOf([&] { files_.openOutput(1, "C:\\OUT\\NEW"); }), 76);
    // Saving under the link's own name neither writes through it nor destroys it.
    EXPECT_EQ(errorCodeOf([&] { save(files_, "C:\\TI\\DTA\\LINK", "overwritten"); }), 75);
    EXPECT_TRUE(fs::is_symlink(data() / "LINK"));
    EXPECT_EQ(readHostFile(outside / "SECRET"), "secret");
    EXPECT_EQ(hostNames(outside), std::set<std::string>{"SECRET"});
    // Links in a folder are passed over and must not make the listing fail.
    EXPECT_EQ(errorCodeOf([&] { (void)files_.findEntries("C:\\TI\\DTA\\*.*"); }), 0);
    for (const DirectoryEntry& entry : files_.findEntries("C:\\*.*")) EXPECT_NE(entry.name, "OUT");
    fs::remove_all(outside);
}

TEST_F(DosFileSystemTest, HiddenAndNonDosHostNamesAreNotOnTheDrive) {
    writeHostFile(data() / ".hidden", "h");
    writeHostFile(data() / "long_name.txt", "l");
    // .HIDDEN has nothing before its dot and is refused as a name (64). LONG_NAM.TXT is a valid
    // name that is simply not there (53): the nine-letter host name is not offered in a shortened
    // form.
    EXPECT_EQ(errorCodeOf([&] { files_.openInput(1, "C:\\TI\\DTA\\.HIDDEN"); }), 64);
    EXPECT_EQ(errorCodeOf([&] { files_.openInput(1, "C:\\TI\\DTA\\LONG_NAM.TXT"); }), 53);
    EXPECT_EQ(files_.findEntries("C:\\TI\\DTA\\*.*"),
              (std::vector<DirectoryEntry>{{".", true}, {"..", true}}));
}

TEST_F(DosFileSystemTest, HostNamesThatAreNoDosNamesAreNeitherListedNorOpened) {
    // A host name with a backslash would read as a folder and a file.
    fs::create_directories(data() / "LP");
    writeHostFile(data() / "LP" / "5.TXT", "in the folder");
    writeHostFile(data() / "LP\\5.TXT", "backslash");
    writeHostFile(data() / "A:B", "colon");
    // The host folder LP with its file and the host file whose name contains a backslash would
    // read as the same DOS path; the one in the folder has to be found.
    EXPECT_EQ(load("C:\\TI\\DTA\\LP\\5.TXT"), "in the folder");
    EXPECT_EQ(files_.findEntries("C:\\TI\\DTA\\*.*"),
              (std::vector<DirectoryEntry>{{".", true}, {"..", true}, {"LP", true}}));
}

TEST_F(DosFileSystemTest, TrailingBlanksNameTheSameFile) {
    save(files_, "C:\\TI\\DTA\\AB  ", "first");
    save(files_, "C:\\TI\\DTA\\AB", "second");
    // Blanks are dropped at the end of the name part and of the extension, so this is CD.E.
    save(files_, "C:\\TI\\DTA\\CD .E  ", "third");
    EXPECT_EQ(hostNames(data()), (std::set<std::string>{"AB", "CD.E"}));
    EXPECT_EQ(load("C:\\TI\\DTA\\AB "), "second");
    EXPECT_EQ(load("C:\\TI\\DTA\\CD.E"), "third");
}

TEST_F(DosFileSystemTest, ChannelRules) {
    writeHostFile(data() / "A", "a");
    files_.openInput(2, "C:\\TI\\DTA\\A");
    EXPECT_EQ(errorCodeOf([&] { files_.openInput(2, "C:\\TI\\DTA\\A"); }), 55);
    EXPECT_TRUE(files_.isOpen(2)) << "a refused open leaves the channel as it was";
    // The first byte still comes, so the refused open has not moved the reading position either.
    EXPECT_EQ(files_.readByte(2), 'a');
    // The path differs in case from the one opened on channel 2, so the check goes by the file and
    // not by the spelling.
    EXPECT_EQ(errorCodeOf([&] { files_.openOutput(1, "C:\\TI\\DTA\\a"); }), 55)
        << "open on the other channel";
    EXPECT_FALSE(files_.isOpen(1));
    files_.closeChannel(2);
    files_.closeChannel(2);  // not open: left alone
    files_.closeChannel(1);

    files_.openOutput(1, "C:\\TI\\DTA\\NEW");
    // A new file counts as open from openOutput on, although its save has not been completed.
    EXPECT_EQ(errorCodeOf([&] { files_.openOutput(2, "C:\\TI\\DTA\\NEW"); }), 55);
    // Reading from a channel opened for output gives 5, as do the channel numbers just outside 1
    // to kChannelCount below.
    EXPECT_EQ(errorCodeOf([&] { (void)files_.readByte(1); }), 5);
    EXPECT_EQ(errorCodeOf([&] { files_.openInput(0, "C:\\TI\\DTA\\A"); }), 5);
    EXPECT_EQ(errorCodeOf([&] { files_.openInput(DosFileSystem::kChannelCount + 1, "C:\\TI\\DTA\\A"); }), 5);
    files_.closeChannel(1);
}

TEST_F(DosFileSystemTest, OpenOutputAndCloseEmptiesAnExistingFile) {
    // Nothing is written between open and close, so the close itself has to put the empty file in
    // place.
    writeHostFile(data() / "FULL", std::string(38449, '0'));
    files_.openOutput(1, "C:\\TI\\DTA\\FULL");
    files_.closeChannel(1);
    EXPECT_EQ(fs::file_size(data() / "FULL"), 0u);
}

TEST_F(DosFileSystemTest, ReadOnlyFileIsNotReplaced) {
    writeHostFile(data() / "KEEP", "keep");
    fs::permissions(data() / "KEEP", fs::perms::owner_read | fs::perms::group_read);
    // Replacing a file by rename needs write permission on the folder and not on the file, so the
    // file's own mode has to be looked at when it is opened.
    EXPECT_EQ(errorCodeOf([&] { files_.openOutput(1, "C:\\TI\\DTA\\KEEP"); }), 75);
    EXPECT_EQ(readHostFile(data() / "KEEP"), "keep");
}

TEST_F(DosFileSystemTest, ReplacingKeepsTheFilesPermissions) {
    writeHostFile(data() / "MODE", "old");
    // Owner-only access differs from what a newly created file usually gets, so a replacement that
    // did not take over the mode would show.
    fs::permissions(data() / "MODE", fs::perms::owner_read | fs::perms::owner_write);
    save(files_, "C:\\TI\\DTA\\MODE", "new");
    EXPECT_EQ(fs::status(data() / "MODE").permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(DosFileSystemTest, FailedWriteLeavesTheOldFileExactlyAsItWas) {
    struct Case {
        std::size_t bytes;  // over the 64 KiB block the failure comes in writeBytes, else at closeChannel
        int hostErrno;
        int code;
        bool closedByTheFailure;
    };
    // roomBytes is 5000, less than either size, so each case fails. 200 KiB overflows the 64 KiB
    // block during writeBytes, while 10 KiB stays buffered until closeChannel. A full disk gives
    // 61 and closes the channel; EIO gives 57 and other errors 75, and both leave it open.
    const Case cases[] = {
        {200 * 1024, ENOSPC, 61, true},
        {10 * 1024, ENOSPC, 61, true},
        {200 * 1024, EIO, 57, false},
        {200 * 1024, EPROTO, 75, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bytes) + " bytes, errno " + std::to_string(c.hostErrno));
        writeHostFile(data() / "OLD", "old capture");
        DosFileSystem files(drive_, std::nullopt, writeUntilFull);
        // The room and the errno are shared with other tests, so they are set anew for each case.
        roomBytes = 5000;
        failureErrno = c.hostErrno;
        const int code = errorCodeOf([&] { save(files, "C:\\TI\\DTA\\OLD", std::string(c.bytes, '7')); });
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(files.isOpen(1), !c.closedByTheFailure);
        // What error recovery does with a channel left open.
        files.closeAll();
        EXPECT_EQ(readHostFile(data() / "OLD"), "old capture");
        EXPECT_EQ(hostNames(data()), std::set<std::string>{"OLD"}) << "no partial file is left behind";
    }
}

TEST_F(DosFileSystemTest, CloseAllAbandonsASaveInProgress) {
    writeHostFile(data() / "OLD", "old");
    files_.openOutput(1, "C:\\TI\\DTA\\OLD");
    files_.writeBytes(1, "half of a new capture");
    // The second channel has been opened but not written to, and must leave no empty file behind.
    // Unlike closeChannel, closeAll does not complete a save.
    files_.openOutput(2, "C:\\TI\\DTA\\BRANDNEW");
    files_.closeAll();
    EXPECT_FALSE(files_.isOpen(1));
    EXPECT_EQ(hostNames(data()), std::set<std::string>{"OLD"});
    EXPECT_EQ(readHostFile(data() / "OLD"), "old");
}

TEST_F(DosFileSystemTest, EndOfFileByteEndsTheFileAndOneByteGoesBack) {
    // The literal is split because C and D are hex digits and would be read as part of the \x1A
    // escape. The length 5 counts A, B, the end-of-file byte, C and D.
    writeHostFile(data() / "CUT", std::string("AB\x1A"
                                              "CD",
                                              5));
    files_.openInput(1, "C:\\TI\\DTA\\CUT");
    EXPECT_EQ(files_.readByte(1), 'A');
    EXPECT_EQ(files_.readByte(1), 'B');
    // Puts B back, so the next read returns it again before the end-of-file byte is reached.
    files_.unreadByte(1);
    EXPECT_EQ(files_.readByte(1), 'B');
    EXPECT_EQ(files_.readByte(1), DosFileSystem::kEndOfFile);
    EXPECT_EQ(files_.readByte(1), DosFileSystem::kEndOfFile) << "the channel stays at its end";
    files_.closeChannel(1);
}

TEST_F(DosFileSystemTest, NulSwallowsOutputAndReadsEmpty) {
    save(files_, "C:\\TI\\DTA\\NUL", "gone");
    // The device is recognised in lower case and with an extension, so no file NUL.TXT appears.
    save(files_, "C:\\TI\\DTA\\nul.txt", "gone");
    EXPECT_EQ(load("C:\\TI\\DTA\\NUL"), "");
    EXPECT_TRUE(hostNames(data()).empty());
    EXPECT_EQ(errorCodeOf([&] { files_.openOutput(1, "C:\\TI\\NOPE\\NUL"); }), 76) << "the folder must exist";
}

TEST_F(DosFileSystemTest, PrinterWritesToItsHostPathAndReportsItsFaults) {
    // The paper lies beside the drive folder, out of reach of the fixture's clean-up, and is
    // therefore removed by hand.
    const fs::path paper = drive_ / ".." / (drive_.filename().string() + "-printer");
    {
        // The inner block destroys this DosFileSystem before the paper is read.
        DosFileSystem files(drive_, paper);
        save(files, "C:\\TI\\DTA\\PRN", "page 1\r\n");
        // PRN and LPT1 lead to the same host path, and the second save adds to the first where a
        // disk file would be replaced.
        save(files, "C:\\TI\\DTA\\LPT1", "page 2\r\n");
    }
    EXPECT_EQ(readHostFile(paper), "page 1\r\npage 2\r\n");
    fs::remove(paper);

    // A printer pipe that nobody reads is a printer that is not ready, not a hang.
    const fs::path pipe = drive_ / ".." / (drive_.filename().string() + "-pipe");
    // Opening a pipe for writing normally blocks until someone reads it. A non-blocking open fails
    // at once instead, which can be reported as 24.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    DosFileSystem unread(drive_, pipe);
    EXPECT_EQ(errorCodeOf([&] { save(unread, "C:\\TI\\DTA\\PRN", "x"); }), 24);
    fs::remove(pipe);

    // On Linux each write to /dev/full fails with ENOSPC. For the printer that gives 27, where the
    // disk gives 61.
    DosFileSystem full(drive_, "/dev/full");
    EXPECT_EQ(errorCodeOf([&] { save(full, "C:\\TI\\DTA\\LPT2", "x"); }), 27);

    DosFileSystem faulty(drive_, "/dev/null", writeUntilFull);
    // With no room at all the first byte fails. EIO gives 25 on the printer, as against 57 on the
    // disk.
    roomBytes = 0;
    failureErrno = EIO;
    EXPECT_EQ(errorCodeOf([&] { save(faulty, "C:\\TI\\DTA\\PRN", "x"); }), 25);
    faulty.closeAll();
}

TEST_F(DosFileSystemTest, FindsEntriesDotsFirstThenInDosOrder) {
    writeHostFile(data() / "AUTO.B", "");
    writeHostFile(data() / "auto.a", "");
    writeHostFile(data() / "DATA", "");
    fs::create_directory(data() / "SUB");
    // The host's auto.a is listed in upper case and sorted under that name, and files and folders
    // are sorted together after the dots.
    const std::vector<DirectoryEntry> expected{{".", true},       {"..", true},    {"AUTO.A", false},
                                               {"AUTO.B", false}, {"DATA", false}, {"SUB", true}};
    EXPECT_EQ(files_.findEntries("C:\\TI\\DTA\\*.*"), expected);
    EXPECT_EQ(files_.findEntries("C:\\TI\\DTA\\AUTO.?"),
              (std::vector<DirectoryEntry>{{"AUTO.A", false}, {"AUTO.B", false}}));
    EXPECT_EQ(files_.findEntries("C:\\*.*"), (std::vector<DirectoryEntry>{{"TI", true}}))
        << "the root has no dots";
    // A missing folder gives 53 here, the same as a pattern without a match, whereas opening a
    // file in a missing folder gives 76.
    EXPECT_EQ(errorCodeOf([&] { (void)files_.findEntries("C:\\TI\\NOPE\\*.*"); }), 53);
    EXPECT_EQ(errorCodeOf([&] { (void)files_.findEntries("C:\\TI\\DTA\\X*.*"); }), 53);
    EXPECT_EQ(errorCodeOf([&] { (void)files_.findEntries("Q:\\*.*"); }), 68);
    EXPECT_GT(files_.freeBytes(), 0u);
}

TEST_F(DosFileSystemTest, MissingDriveFolderIsADiskNotReady) {
    // Building the object on a missing folder raises nothing; the error comes with the first use.
    // Both opens give 71, not the 76 of a folder missing on a drive that is there.
    DosFileSystem gone(drive_ / "not-there", std::nullopt);
    EXPECT_EQ(errorCodeOf([&] { gone.openInput(1, "C:\\TI\\DTA\\X"); }), 71);
    EXPECT_EQ(errorCodeOf([&] { gone.openOutput(1, "C:\\X"); }), 71);
}

}  // namespace
}  // namespace korvalen
