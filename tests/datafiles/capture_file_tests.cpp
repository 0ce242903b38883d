/*
 * Checks the text form of a BufferRecord in both directions, in memory and through files on a
 * simulated drive. The text has 12,800 sample lines, then a line of eight label fields and a line
 * of three counts, which makes 12,811 fields. Reading stores the fields one after another into a
 * record the caller supplies, so after an error the record holds everything read up to that point.
 * Many tests therefore fill the record with known values first and look at which of them survive.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>

#include "datafiles/capture_file.h"
#include "platform/errors.h"
#include "platform/files/byte_source.h"
#include "platform/files/dos_file_system.h"
#include "shell/buffer_record.h"

namespace korvalen {
namespace {

namespace fs = std::filesystem;

// The drive's name for the file that the host sees as CAPTURE in DriveFolder's data folder.
constexpr std::string_view kPath = "C:\\TI\\DTA\\CAPTURE";

// Buffer 1 right after start-up.
BufferRecord startUpRecord() {
    // Everything not set here keeps its default, and the exact text expected for the start-up
    // buffer depends on that.
    BufferRecord record;
    record.captureDate = "12-20-2026";
    record.captureTime = "09:30:15";
    return record;
}

// A record whose every field differs from the start-up one.
BufferRecord busyRecord() {
    BufferRecord record;
    for (int slot = 0; slot < kCaptureLength; ++slot)
        record.samples[slot] = static_cast<std::int16_t>(slot % 256);
    // A negative number, both limits of a 16-bit sample and zero. As text they take 4, 7, 8 and 3
    // bytes, the 22 bytes compared in the round-trip test.
    record.samples[0] = -1;
    record.samples[1] = 32767;
    record.samples[2] = -32768;
    record.samples[3] = 0;
    record.captureDate = "01-02-2027";
    record.captureTime = "23:59:59";
    // The blanks at both ends, and the comma and line break in the comment below, must survive
    // because the texts are written in quotes.
    record.callsign = "  W1AW  ";
    record.comments = "14.070 MHZ, QRP\r\nSECOND LINE";
    record.stopIndex = 12799;
    record.spareText = {"ONE", " ", "THREE,3"};
    record.spareCount = {-5, 0, 32767};
    return record;
}

// With the default line each sample takes three bytes, so 12,800 of them fill 38,400.
std::string samplesText(int count, std::string_view line = "0\r\n") {
    std::string text;
    for (int i = 0; i < count; ++i) text += line;
    return text;
}

// Returns the error's code, or 0 when the whole record was read. The record is passed by reference
// so that a test can also see what was stored before an error.
int codeOfReading(std::string_view bytes, BufferRecord& record) {
    MemoryByteSource source(bytes);
    try {
        readCaptureRecord(source, record);
    } catch (const SystemError& error) {
        return error.code;
    }
    return 0;
}

fs::path uniqueFolder() {
    // The process id keeps test processes running at the same time apart, and the counter keeps
    // apart the folders made within one process.
    static std::atomic<int> counter{0};
    return fs::temp_directory_path() /
           ("korvalen-capture-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
}

// Owns a temporary folder that serves as drive C for one test and is deleted with the object.
class DriveFolder {
public:
    DriveFolder() { fs::create_directories(data()); }
    ~DriveFolder() {
        // With an error code remove_all reports a failed deletion instead of throwing, and an
        // exception leaving a destructor would end the program.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    [[nodiscard]] fs::path data() const { return folder / "TI" / "DTA"; }

    // Must stay declared before files: members are initialised in the order of their declaration,
    // and files is built from this path.
    const fs::path folder = uniqueFolder();
    DosFileSystem files{folder, std::nullopt};
};

std::string readHostFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(CaptureFile, StartUpBufferIs38449Bytes) {
    DriveFolder drive;
    writeCaptureFile(drive.files, 1, kPath, startUpRecord());
    const std::string file = readHostFile(drive.data() / "CAPTURE");
    ASSERT_EQ(file.size(), 38449u);
    EXPECT_EQ(file.substr(0, 12800 * 3), samplesText(12800));
    EXPECT_EQ(file.substr(12800 * 3), "\"12-20-2026\",\"09:30:15\",\"\",\"\",0,\"\",\"\",\"\"\r\n0,0,0\r\n");
    EXPECT_FALSE(drive.files.isOpen(1));
}

TEST(CaptureFile, EveryFieldReadsBackAsWritten) {
    DriveFolder drive;
    const BufferRecord written = busyRecord();
    writeCaptureFile(drive.files, 1, kPath, written);
    const std::string file = readHostFile(drive.data() / "CAPTURE");
    EXPECT_EQ(file.substr(0, 22), "-1\r\n32767\r\n-32768\r\n0\r\n");

    BufferRecord read = startUpRecord();
    // The array has one slot more than the file holds. The 7 shows that reading leaves this slot
    // alone, and it is set back to 0 before the whole records are compared.
    read.samples[12800] = 7;
    readCaptureFile(drive.files, 2, kPath, read);
    EXPECT_EQ(read.samples[12800], 7) << "slot 12800 is not in the file";
    read.samples[12800] = 0;
    EXPECT_EQ(read, written);
    EXPECT_FALSE(drive.files.isOpen(2));
}

TEST(CaptureFile, StopIndexText) {
    struct Case {
        float stopIndex;
        std::string_view text;
        float readBack;
    };
    // Numbers are written with at most seven digits. 1234567 just fits, 20000000 needs the
    // exponent form, and 12345.625 is rounded to 12345.63, so it does not read back as the value
    // saved.
    const Case cases[] = {
        {12799, "12799", 12799},
        {0.5f, ".5", 0.5f},
        {20000000, "2E+07", 20000000},
        {1234567, "1234567", 1234567},
        {12345.625f, "12345.63", 12345.63f},  // other values come back rounded to 7 digits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        BufferRecord record = startUpRecord();
        record.stopIndex = c.stopIndex;
        const std::string file = captureFileText(record);
        // The empty callsign and comment before the number and the quote after it tie the match to
        // the stop index field.
        EXPECT_NE(file.find(",\"\",\"\"," + std::string(c.text) + ",\"\""), std::string::npos);
        BufferRecord read;
        EXPECT_EQ(codeOfReading(file, read), 0);
        EXPECT_EQ(read.stopIndex, c.readBack);
    }
}

TEST(CaptureFile, LooseSampleLinesFollowTheFieldRules) {
    // 1,2 is two fields, an empty line one field of 0, blanks around a number
    // are ignored, halves go to the even neighbour.
    const std::string file = "1,2\r\n\r\n  7  \r\n12.5\r\n13.5\r\n" + samplesText(12800 - 6, "3\r\n") +
                             "\"D\",\"T\",\"C\",\"K\",99,\"\",\"\",\"\"\r\n1,2,3\r\n";
    // The five loose lines above hold six fields, so 12,794 filler lines are enough to reach slot
    // 12,799 just before the label.
    BufferRecord record;
    ASSERT_EQ(codeOfReading(file, record), 0);
    EXPECT_EQ(record.samples[0], 1);
    EXPECT_EQ(record.samples[1], 2);
    EXPECT_EQ(record.samples[2], 0);
    EXPECT_EQ(record.samples[3], 7);
    EXPECT_EQ(record.samples[4], 12);
    EXPECT_EQ(record.samples[5], 14);
    EXPECT_EQ(record.samples[12799], 3);
    EXPECT_EQ(record.comments, "K");
    EXPECT_EQ(record.stopIndex, 99);
    EXPECT_EQ(record.spareCount, (std::array<std::int16_t, 3>{1, 2, 3}));
}

TEST(CaptureFile, LfOnlyLinesAreMisread) {
    // A file whose lines end in LF alone reads its sample lines as one number.
    std::string zeros = captureFileText(startUpRecord());
    std::string ones = captureFileText([] {
        BufferRecord record = startUpRecord();
        for (int slot = 0; slot < kCaptureLength; ++slot) record.samples[slot] = 1;
        return record;
    }());
    // Only the carriage return is erased. The search resumes at the same position, where the line
    // feed now stands.
    for (std::string* file : {&zeros, &ones}) {
        for (auto at = file->find("\r\n"); at != std::string::npos; at = file->find("\r\n", at))
            file->erase(at, 1);
    }
    BufferRecord record;
    // The zeros join into a single 0, which fills one sample; the few fields left cannot fill the
    // others and the file ends early. The ones join into a number of 12,800 digits, too large for
    // a sample, which gives 6.
    EXPECT_EQ(codeOfReading(zeros, record), 62);
    EXPECT_EQ(codeOfReading(ones, record), 6);
}

TEST(CaptureFile, FieldsAfterThe12811thAreIgnored) {
    const BufferRecord written = busyRecord();
    BufferRecord read;
    // The record is complete after 12,800 samples, 8 label fields and 3 counts, so neither the
    // extra numbers nor the text after them is looked at.
    EXPECT_EQ(codeOfReading(captureFileText(written) + "9,9,9\r\n\"MORE\"\r\n", read), 0);
    EXPECT_EQ(read, written);
}

TEST(CaptureFile, NoFinalLineEndIsReadCompletely) {
    const BufferRecord written = busyRecord();
    std::string file = captureFileText(written);
    // Drops the last carriage return and line feed, so the final count is ended by the end of the
    // file.
    file.resize(file.size() - 2);
    BufferRecord read;
    EXPECT_EQ(codeOfReading(file, read), 0);
    EXPECT_EQ(read, written);
}

TEST(CaptureFile, DoubleQuoteInsideATextIsSavedAsAnApostrophe) {
    BufferRecord written = startUpRecord();
    written.comments = "SAY \"HI\", OK";
    written.callsign = "\"";
    written.stopIndex = 640;
    written.spareText = {"A", "B", "C"};
    const std::string file = captureFileText(written);
    // A double quote would end the field when read back, so an apostrophe takes its place in the
    // file. Loading cannot restore it: the comment comes back with apostrophes.
    EXPECT_NE(file.find(",\"'\",\"SAY 'HI', OK\",640,\"A\",\"B\",\"C\"\r\n"), std::string::npos);

    BufferRecord read;
    ASSERT_EQ(codeOfReading(file, read), 0);
    EXPECT_EQ(read.comments, "SAY 'HI', OK");
    EXPECT_EQ(read.stopIndex, 640);
    EXPECT_EQ(read.spareText, written.spareText);
}

TEST(CaptureFile, RawDoubleQuoteFromElsewhereShiftsTheLabelWithoutError) {
    // Kept for files written by other installations: the quote ends the comment there.
    const std::string file =
        samplesText(12800) + "\"D\",\"T\",\"C\",\"SAY \"HI\", OK\",640,\"A\",\"B\",\"C\"\r\n0,0,0\r\n";
    BufferRecord read;
    ASSERT_EQ(codeOfReading(file, read), 0);
    EXPECT_EQ(read.comments, "SAY ");
    EXPECT_EQ(read.stopIndex, 0) << "HI\" is no number";
    // The inner quotes split the comment into three fields, SAY, HI" and OK", so the label line
    // holds ten fields where eight are read. Everything after the comment lands two places late:
    // 640 becomes the second spare text, and B, C and the first 0 of the next line become the
    // counts.
    EXPECT_EQ(read.spareText, (std::array<std::string, 3>{"OK\"", "640", "A"}));
    EXPECT_EQ(read.spareCount, (std::array<std::int16_t, 3>{0, 0, 0}))
        << "from \"B\", \"C\" and the next line";
}

TEST(CaptureFile, EarlyEndRaises62WithEveryEarlierFieldStored) {
    const BufferRecord file = busyRecord();
    const std::string text = captureFileText(file);
    // The date is the first label field, so this is the offset just past the last sample line.
    const std::size_t labelStart = text.find("\"01-02-2027\"");
    struct Case {
        std::string_view what;
        std::string bytes;
        int samplesStored;
        int labelFieldsStored;  // of date, time, callsign, comments
    };
    // A samplesStored of 0 means that the number is counted from the record instead. The first
    // case cuts the text at the first line end from byte 500 on, so its last number is complete.
    // In the last case the full label follows the end-of-file byte, yet reading must stop at that
    // byte.
    const Case cases[] = {
        {"inside the samples", text.substr(0, text.find("\r\n", 500)), 0, 0},
        {"right after line 12800", text.substr(0, labelStart), kCaptureLength, 0},
        {"after the callsign", text.substr(0, text.find(",\"14.070")), kCaptureLength, 3},
        {"at an end-of-file byte", text.substr(0, labelStart) + "\x1A" + text.substr(labelStart),
         kCaptureLength, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what));
        BufferRecord record = startUpRecord();
        // 999 occurs nowhere in the busy record, whose samples are 0 to 255 apart from the first
        // four, so a slot still holding it was never stored.
        for (int slot = 0; slot < kCaptureLength; ++slot) record.samples[slot] = 999;
        EXPECT_EQ(codeOfReading(c.bytes, record), 62);
        const int stored = c.samplesStored > 0 ? c.samplesStored : [&] {
            int count = 0;
            while (count < kCaptureLength && record.samples[count] != 999) ++count;
            return count;
        }();
        // Without this check a read that stored nothing would pass the loop below.
        EXPECT_GT(stored, 0);
        for (int slot = 0; slot < kCaptureLength; ++slot) {
            ASSERT_EQ(record.samples[slot], slot < stored ? file.samples[slot] : 999) << "slot " << slot;
        }
        // Label fields that were not reached must still hold the values of the start-up record.
        EXPECT_EQ(record.captureDate, c.labelFieldsStored >= 1 ? file.captureDate : "12-20-2026");
        EXPECT_EQ(record.captureTime, c.labelFieldsStored >= 2 ? file.captureTime : "09:30:15");
        EXPECT_EQ(record.callsign, c.labelFieldsStored >= 3 ? file.callsign : "");
        EXPECT_EQ(record.comments, "");
        EXPECT_EQ(record.stopIndex, 0);
    }
}

TEST(CaptureFile, FailedReadLeavesTheChannelForErrorRecovery) {
    DriveFolder drive;
    std::ofstream(drive.data() / "SHORT", std::ios::binary) << "1\r\n2\r\n";
    BufferRecord record;
    EXPECT_THROW(readCaptureFile(drive.files, 1, "C:\\TI\\DTA\\SHORT", record), SystemError);
    // Unlike a successful read, a failed one does not close its channel.
    EXPECT_TRUE(drive.files.isOpen(1));
    // The second line was stored before the end of the file raised the error.
    EXPECT_EQ(record.samples[1], 2);
}

TEST(CaptureFile, ReadsAHostFileGivenByItsPath) {
    DriveFolder drive;
    const BufferRecord written = busyRecord();
    writeCaptureFile(drive.files, 1, kPath, written);
    BufferRecord read;
    readCaptureFromHostFile(drive.data() / "CAPTURE", read);
    EXPECT_EQ(read, written);

    const auto codeOf = [&](const fs::path& path) {
        try {
            readCaptureFromHostFile(path, read);
        } catch (const SystemError& error) {
            // The cast makes both returns an int, which the lambda needs for its return type to be
            // deduced.
            return static_cast<int>(error.code);
        }
        return 0;
    };
    EXPECT_EQ(codeOf(drive.data() / "MISSING"), 53);
    // A folder is not the same error as a missing file: it exists but cannot be read as one.
    EXPECT_EQ(codeOf(drive.data()), 75);
}

}  // namespace
}  // namespace korvalen
