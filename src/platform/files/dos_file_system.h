#pragma once
// Drive C: a host folder seen through the DOS rules, with the numbered file
// channels the program reads and writes through.
//
// - Every path is parsed by the DOS path rules first, then resolved inside the
//   drive folder one component at a time, by listing each folder and matching
//   names without regard to case. Host entries starting with ".", names that
//   are not DOS names, symbolic links and special files are not on drive C:
//   they are never listed, matched or followed, so no name leads outside.
// - New files are created under their upper-case DOS name. A file being
//   written goes to a hidden temporary file in the same folder, which is
//   flushed to the disk and renamed over the old file at closeChannel; a save
//   that fails or is abandoned removes the temporary and leaves the old file
//   exactly as it was. The temporaries of saves that were killed half-way
//   are removed when the drive is opened (the root and C:\TI\DTA) and when a
//   file is saved in their folder (save_temporary.h).
// - PRN and LPT1..LPT3 (any extension) are the printer: the host device or
//   file given as --printer, "not ready" (24) when none was given. NUL
//   swallows what is written and reads as an empty file.
//
// Host failures become error codes through the errno table (errno_map.h).

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"
#include "platform/files/byte_source.h"
#include "platform/files/file_identity.h"
#include "platform/files/host_write.h"

namespace korvalen {

// One entry of a directory search: its DOS name ("AUTO.A", "." or "..").
struct DirectoryEntry {
    std::string name;
    bool directory = false;
    friend bool operator==(const DirectoryEntry&, const DirectoryEntry&) = default;
};

class DosFileSystem {
public:
    static constexpr int kEndOfFile = ByteSource::kEndOfFile;
    static constexpr int kChannelCount = 3;  // channels 1..3; the program uses 1 and 2

    using HostWrite = korvalen::HostWrite;

    DosFileSystem(std::filesystem::path driveFolder, std::optional<std::filesystem::path> printer,
                  HostWrite hostWrite = nullptr);
    ~DosFileSystem();  // abandons what is still open, as closeAll does
    DosFileSystem(const DosFileSystem&) = delete;
    DosFileSystem& operator=(const DosFileSystem&) = delete;

    // The open operations raise 55 when the channel is open (it stays as it
    // was) and leave the channel closed when they fail. A channel number
    // outside 1..kChannelCount, or reading or writing a channel the other way
    // round or closed, is a misuse of the channels: 5.
    //
    // Creates or replaces the file. 55 when it is open on another channel,
    // 76 for a missing folder, 75 for a read-only file or a folder of that name.
    void openOutput(int channel, std::string_view path);
    // 53 when the file does not exist, 76 for a missing folder, 75 for a folder.
    void openInput(int channel, std::string_view path);
    // Buffered; a write that fails for lack of space closes the channel first
    // (the old file stays) and raises 61.
    void writeBytes(int channel, std::string_view bytes);
    [[nodiscard]] int readByte(int channel);  // 0..255 or kEndOfFile; 1Ah is the end
    void unreadByte(int channel);
    // Writes out the buffer and puts the new file in place; a channel that is
    // not open is left alone. The channel is closed afterwards even when this raises.
    void closeChannel(int channel);
    // Closes every channel without finishing anything: a file still being
    // written was never completed, so the old one stays. Error recovery and the
    // end of the program call it.
    void closeAll();
    // closeAll for one channel: a file opened for output keeps what it held.
    // A channel that is not open is left alone.
    void abandon(int channel);
    [[nodiscard]] bool isOpen(int channel) const;

    // The entries of a directory that match a pattern's last component ("C:\TI\DTA\*.*"):
    // "." and ".." first in a subdirectory, then the names in DOS order. 64 for a bad
    // pattern, 68 for another drive, 53 when nothing matches or the directory does not exist.
    [[nodiscard]] std::vector<DirectoryEntry> findEntries(std::string_view pattern);
    // Bytes free on the host file system that holds the drive folder.
    [[nodiscard]] std::uint64_t freeBytes() const;

    [[nodiscard]] const std::filesystem::path& driveFolder() const { return driveFolder_; }

    // The hidden companion files of a file on drive C (companion_file.h):
    // `path` names the file they keep company. A device, a folder or a file
    // that does not exist has none; a bad path raises as openInput does.
    //
    // Written all at once beside the file, as a capture file is; raises the
    // write errors of writeBytes and closeChannel.
    void writeCompanion(std::string_view path, std::string_view kind, std::string_view bytes);
    // Gone, if it was there; one that cannot be removed stays (what it says
    // no longer matches the file, which is how a reader tells).
    void removeCompanion(std::string_view path, std::string_view kind);
    // nullopt when there is none, or it is not a regular file, or it is longer than `maxBytes`.
    [[nodiscard]] std::optional<std::string> readCompanion(std::string_view path, std::string_view kind,
                                                           std::size_t maxBytes);
    // The identity of the file's bytes; nullopt when it holds more than `maxBytes`.
    [[nodiscard]] std::optional<FileIdentity> identify(std::string_view path, std::size_t maxBytes);

private:
    struct Channel;
    [[nodiscard]] std::unique_ptr<Channel>& slot(int channel);
    [[nodiscard]] const std::unique_ptr<Channel>& slot(int channel) const;
    [[nodiscard]] Channel& openChannel(int channel);
    [[nodiscard]] bool openElsewhere(std::string_view hostPath) const;
    void flush(Channel& channel);
    struct LocatedFile;
    [[nodiscard]] std::optional<LocatedFile> locateFile(std::string_view path) const;

    std::filesystem::path driveFolder_;
    std::optional<std::filesystem::path> printer_;
    HostWrite hostWrite_;
    std::array<std::unique_ptr<Channel>, kChannelCount> channels_;
    unsigned temporaryCounter_ = 0;
};

}  // namespace korvalen
