/*
 * Checks that a capture's timing survives a save and a load, and that it is dropped when it does
 * not belong to the bytes now in the capture file. The timing goes to a hidden host file,
 * .timing.RUN1 for RUN1, tied to the capture by an identity taken from the capture's bytes. The
 * first test works on the text alone; the others save or load through a TestPlatform and use plain
 * host file calls to damage or inspect what lies in the folder. Trouble with the timing must not
 * fail the save or load of the capture itself.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "datafiles/capture_file.h"
#include "datafiles/timing_file.h"
#include "platform/files/dos_file_system.h"
#include "shell/buffer_record.h"
#include "support/full_disk.h"
#include "support/test_platform.h"

namespace korvalen {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPath = "C:\\TI\\DTA\\RUN1";
// The figures must agree with each other, or parseTimingFile would refuse them: 12,800 samples in
// 68,293,010 ns is about 187,427 a second, the rate given here, and the largest gap of 41,000 ns
// is shorter than the whole.
const CaptureTiming kTiming{{2026, 12, 20, 9, 30, 15, 123'456}, 12'800, 68'293'010, 187'427.36, 41'000};

BufferRecord timedRecord() {
    BufferRecord record;
    for (int slot = 0; slot < kCaptureLength; ++slot)
        record.samples[slot] = static_cast<std::int16_t>(slot % 256);
    record.captureDate = "12-20-2026";
    record.timing = kTiming;
    return record;
}

// Goes straight to the host folder, past DosFileSystem, so a capture can change while its timing
// file stays untouched. The stream is a temporary that closes at the end of the statement, so the
// bytes are out before the next step reads them.
void writeHostFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string readHostFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(TimingFile, ReadsBackWhatWasWrittenForTheSameCaptureOnly) {
    const FileIdentity capture = identityOf("the capture's bytes");
    const std::string text = timingFileText(kTiming, capture);
    EXPECT_EQ(parseTimingFile(text, capture), kTiming);
    EXPECT_TRUE(text.starts_with("KORVALEN capture timing 1\ncapture-size 19\n")) << text;
    CaptureTiming unknownGap = kTiming;
    unknownGap.largestGapNs.reset();
    EXPECT_NE(timingFileText(unknownGap, capture).find("\nlargest-gap-ns unknown\n"), std::string::npos);
    EXPECT_EQ(parseTimingFile(timingFileText(unknownGap, capture), capture), unknownGap);

    // If `from` is not in the text, find gives npos and replace throws std::out_of_range. A change
    // of the file format therefore breaks the test loudly instead of handing an unchanged text to
    // the parser.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string changed = text;
        changed.replace(changed.find(from), from.size(), to);
        return changed;
    };
    struct Case {
        const char* what;
        std::string text;
    };
    // Several cases sit one step past a limit: 12801 samples against 12800, and a gap of 68293011
    // ns in a capture lasting 68293010. The denied rate is a matter of arithmetic: 190000 a second
    // for 68293010 ns would make about 12976 samples, not 12800.
    const Case refused[] = {
        {"another capture file", timingFileText(kTiming, identityOf("other bytes"))},
        {"not a timing file", replaced("KORVALEN capture timing 1", "KORVALEN capture timing 2")},
        {"a field missing", replaced("samples 12800\n", "")},
        {"a number with more after it", replaced("largest-gap-ns 41000", "largest-gap-ns 41000us")},
        {"a negative gap", replaced("largest-gap-ns 41000", "largest-gap-ns -1")},
        {"more samples than a buffer holds", replaced("samples 12800", "samples 12801")},
        {"no rate", replaced("rate-hz 187427.36", "rate-hz 0")},
        {"a rate that is no number", replaced("rate-hz 187427.36", "rate-hz inf")},
        {"a start that is no time", replaced("2026-12-20T09:30:15.123456", "2026-13-20T09:30:15.123456")},
        // Figures no capture can have, in a file whose hash was worked out again.
        {"a rate beyond any port", replaced("rate-hz 187427.36", "rate-hz 1e300")},
        {"a rate the samples and the time deny", replaced("rate-hz 187427.36", "rate-hz 190000")},
        {"no time at all", replaced("elapsed-ns 68293010", "elapsed-ns 0")},
        {"the longest time there is", replaced("elapsed-ns 68293010", "elapsed-ns 9223372036854775807")},
        {"a gap longer than the capture", replaced("largest-gap-ns 41000", "largest-gap-ns 68293011")},
        {"no samples", replaced("samples 12800", "samples 0")},
        {"empty", ""},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(parseTimingFile(c.text, capture));
    }
}

TEST(TimingFile, TravelsBesideTheCaptureFileWhichStaysAsItWas) {
    testing::TestPlatform t;
    DosFileSystem& files = *t.files;
    const BufferRecord saved = timedRecord();
    writeCaptureFile(files, 1, kPath, saved);

    // The capture file is byte for byte what it was without timing.
    EXPECT_EQ(readHostFile(t.dataFolder() / "RUN1"), captureFileText(saved));
    ASSERT_TRUE(fs::exists(t.dataFolder() / ".timing.RUN1"));
    // Hidden: drive C does not show it.
    EXPECT_EQ(files.findEntries("C:\\TI\\DTA\\*.*").size(), 3u);

    BufferRecord loaded;
    // The lower-case name must lead to the timing saved beside RUN1, as DOS names ignore case.
    readCaptureFile(files, 2, "C:\\TI\\DTA\\run1", loaded);
    EXPECT_EQ(loaded.timing, kTiming);
    BufferRecord fromHost;
    readCaptureFromHostFile(t.dataFolder() / "RUN1", fromHost);
    EXPECT_EQ(fromHost.timing, kTiming);
}

TEST(TimingFile, IsIgnoredWhenItNoLongerMatchesAndDroppedWhenTheCaptureIsSavedWithout) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& folder)> change;
    };
    const Case cases[] = {
        // An editor changed one sample: same size, other bytes.
        {"a sample changed",
         [](const fs::path& folder) {
             // A check of the size alone would let this through; only a comparison that depends on
             // the bytes themselves notices the change.
             std::string bytes = readHostFile(folder / "RUN1");
             bytes[0] = '7';
             writeHostFile(folder / "RUN1", bytes);
         }},
        {"another capture copied over it",
         [](const fs::path& folder) { writeHostFile(folder / "RUN1", captureFileText(BufferRecord{})); }},
        {"a timing file too long to be one",
         [](const fs::path& folder) { writeHostFile(folder / ".timing.RUN1", std::string(5000, 'x')); }},
        {"a FIFO in its place",
         [](const fs::path& folder) {
             // mkfifo fails if the name is taken, so the timing file goes first. Opening a FIFO
             // for reading normally blocks until a writer comes, so a load that opened it like a
             // plain file would hang here.
             fs::remove(folder / ".timing.RUN1");
             ASSERT_EQ(::mkfifo((folder / ".timing.RUN1").c_str(), 0600), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TestPlatform t;
        writeCaptureFile(*t.files, 1, kPath, timedRecord());
        c.change(t.dataFolder());
        BufferRecord loaded;
        // Set beforehand, so that the check below proves the load cleared the timing and did not
        // merely leave an empty one alone.
        loaded.timing = kTiming;
        readCaptureFile(*t.files, 1, kPath, loaded);
        EXPECT_FALSE(loaded.timing);
    }

    testing::TestPlatform t;
    writeCaptureFile(*t.files, 1, kPath, timedRecord());
    // The samples and label are the same, so the capture file gets the same bytes and the old
    // timing file would still match them. The save has to remove it; the identity check could not
    // tell.
    BufferRecord untimed = timedRecord();
    untimed.timing.reset();
    writeCaptureFile(*t.files, 1, kPath, untimed);
    EXPECT_FALSE(fs::exists(t.dataFolder() / ".timing.RUN1"));
}

using testing::full_disk::failureErrno;
using testing::full_disk::roomBytes;
using testing::full_disk::writeUntilFull;

// A name beginning with .~ that is still there after a save means the save left its unfinished
// work behind.
[[nodiscard]] bool holdsATemporary(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with(".~")) return true;
    }
    return false;
}

// The timing is a capture's extra: when it cannot be written the save still
// succeeds, and the older capture's timing, which the same bytes would
// match, is gone rather than taken for the new one's.
TEST(TimingFile, ASaveWhoseTimingCannotBeWrittenSucceedsWithoutAnyTiming) {
    testing::TestPlatform t;
    BufferRecord first = timedRecord();
    writeCaptureFile(*t.files, 1, kPath, first);
    ASSERT_TRUE(fs::exists(t.dataFolder() / ".timing.RUN1"));
    BufferRecord second = first;  // the same samples and label, timed at another rate
    // The new figures are consistent too: 12,800 samples at 190,000 a second take 67,368,421 ns.
    // The timing is thus lost to the full disk, not to a contradiction in its numbers.
    second.timing->rateHz = 190'000;
    second.timing->elapsedNs = 67'368'421;

    DosFileSystem fullDisk(t.driveFolder(), std::nullopt, writeUntilFull);
    // Both settings are shared with writeUntilFull and must be in place before the save. The
    // capture uses up all the room and the timing then meets ENOSPC; were the timing written
    // first, the capture itself would no longer fit.
    roomBytes = captureFileText(second).size();  // the capture file, and not a byte more
    failureErrno = ENOSPC;
    EXPECT_NO_THROW(writeCaptureFile(fullDisk, 1, kPath, second));
    EXPECT_EQ(readHostFile(t.dataFolder() / "RUN1"), captureFileText(second));
    EXPECT_FALSE(fs::exists(t.dataFolder() / ".timing.RUN1"));
    EXPECT_FALSE(holdsATemporary(t.dataFolder()));
    BufferRecord loaded;
    readCaptureFile(*t.files, 1, kPath, loaded);
    EXPECT_FALSE(loaded.timing);

    // A name the timing cannot take: a folder stands where it would go.
    fs::create_directory(t.dataFolder() / ".timing.RUN1");
    // An empty folder could be removed by a plain delete, and the timing then written in its
    // place. With something inside, it stays in the way.
    fs::create_directory(t.dataFolder() / ".timing.RUN1" / "inside");
    EXPECT_NO_THROW(writeCaptureFile(*t.files, 1, kPath, second));
    EXPECT_FALSE(holdsATemporary(t.dataFolder()));
    readCaptureFile(*t.files, 1, kPath, loaded);
    EXPECT_FALSE(loaded.timing);
}

// Once a load has begun to replace the samples, the old timing no longer describes the record, so
// it must go even though the load fails. SHORT holds two samples where a capture has 12,800.
TEST(TimingFile, AFailedLoadLeavesNoTiming) {
    testing::TestPlatform t;
    writeHostFile(t.dataFolder() / "SHORT", "1\r\n2\r\n");
    BufferRecord record = timedRecord();
    EXPECT_THROW(readCaptureFile(*t.files, 1, "C:\\TI\\DTA\\SHORT", record), SystemError);
    EXPECT_FALSE(record.timing);
    // The next load uses number 1 again, so anything the failed one left open is closed first.
    t.files->closeAll();
    // A file that is not there changes nothing, timing included.
    record.timing = kTiming;
    EXPECT_THROW(readCaptureFile(*t.files, 1, "C:\\TI\\DTA\\NONE", record), SystemError);
    EXPECT_EQ(record.timing, kTiming);
}

}  // namespace
}  // namespace korvalen
