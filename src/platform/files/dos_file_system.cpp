#include "platform/files/dos_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

#include "platform/errors.h"
#include "platform/files/atomic_replacement.h"
#include "platform/files/byte_source.h"
#include "platform/files/companion_file.h"
#include "platform/files/dos_path.h"
#include "platform/files/errno_map.h"
#include "platform/files/host_directory.h"
#include "platform/files/host_file.h"
#include "platform/files/save_temporary.h"
#include "platform/files/unique_fd.h"

namespace korvalen {

namespace {

// Output is written to the host in blocks of this size, and at closeChannel.
constexpr std::size_t kFlushBytes = 64 * 1024;
constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

[[noreturn]] void misuse() {
    throw SystemError{errc::kIllegalFunctionCall};
}

[[noreturn]] void hostFailure(HostAction action) {
    throw SystemError{errorCodeFor(action, errno)};
}

// The permissions to give the new file when one of that name is replaced, or
// nullopt for a new name. Renaming would replace anything, so it is refused
// here for a folder, a read-only file, and a host entry that drive C does not
// show (a symbolic link, a FIFO): that one is the user's, not ours.
[[nodiscard]] std::optional<mode_t> replaceableMode(int folderFd, const std::string& hostName, bool visible) {
    struct stat status {};
    if (::fstatat(folderFd, hostName.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return std::nullopt;
        hostFailure(HostAction::kOpenOutput);
    }
    if (!visible || !S_ISREG(status.st_mode)) throw SystemError{errc::kPathFileAccessError};
    // The rename would replace even a file this user may not write, so its
    // access is asked for as an open for writing would ask. Its refusal says
    // why: a write-protected disk (70) is not a read-only file (75).
    if (::faccessat(folderFd, hostName.c_str(), W_OK, AT_EACCESS) != 0) hostFailure(HostAction::kOpenOutput);
    // Root may write any file, yet a file without write permission is read-only to the program.
    if ((status.st_mode & kWriteBits) == 0) throw SystemError{errc::kPathFileAccessError};
    return status.st_mode & 07777;
}

}  // namespace

struct DosFileSystem::Channel {
    enum class Kind { kFile, kPrinter, kNull };
    Kind kind = Kind::kNull;
    bool output = false;
    std::string hostPath;               // a file's place in the drive folder, for the 55 check
    std::unique_ptr<ByteSource> input;  // input channels
    UniqueFd printer;                   // printer output
    // File output, under a hidden name until it is put in place; removed unless it was.
    std::optional<AtomicReplacement> replacement;
    std::string pending;       // output not yet handed to the host
    std::int16_t failure = 0;  // a write failed: nothing more is written or put in place

    [[nodiscard]] int outputFd() const { return replacement ? replacement->fd() : printer.get(); }
};

DosFileSystem::DosFileSystem(std::filesystem::path driveFolder, std::optional<std::filesystem::path> printer,
                             HostWrite hostWrite)
    : driveFolder_(std::move(driveFolder)),
      printer_(std::move(printer)),
      hostWrite_(hostWrite != nullptr ? hostWrite : writeToHost) {
    // Saves killed half-way leave their temporaries. Most saves go to the data
    // directory C:\TI\DTA; any other folder is swept when a file is saved in it.
    for (const std::vector<std::string>& folder :
         {std::vector<std::string>{}, std::vector<std::string>{"TI", "DTA"}}) {
        try {
            removeStaleTemporaries(openHostDirectory(driveFolder_, folder).fd.get());
        } catch (const SystemError&) {
            // A drive without that folder has nothing to sweep there.
        }
    }
}

DosFileSystem::~DosFileSystem() = default;

std::unique_ptr<DosFileSystem::Channel>& DosFileSystem::slot(int channel) {
    if (channel < 1 || channel > kChannelCount) misuse();
    return channels_[static_cast<std::size_t>(channel - 1)];
}

const std::unique_ptr<DosFileSystem::Channel>& DosFileSystem::slot(int channel) const {
    if (channel < 1 || channel > kChannelCount) misuse();
    return channels_[static_cast<std::size_t>(channel - 1)];
}

DosFileSystem::Channel& DosFileSystem::openChannel(int channel) {
    const std::unique_ptr<Channel>& open = slot(channel);
    if (!open) misuse();
    return *open;
}

bool DosFileSystem::isOpen(int channel) const {
    return slot(channel) != nullptr;
}

bool DosFileSystem::openElsewhere(std::string_view hostPath) const {
    for (const std::unique_ptr<Channel>& open : channels_) {
        if (open && open->kind == Channel::Kind::kFile && open->hostPath == hostPath) return true;
    }
    return false;
}

void DosFileSystem::openOutput(int channel, std::string_view path) {
    std::unique_ptr<Channel>& target = slot(channel);
    if (target) throw SystemError{errc::kFileAlreadyOpen};
    const DosPath dos = parseDosPath(path, Wildcards::kRefused);
    HostDirectory folder = openHostDirectory(driveFolder_, dos.directories);

    auto opened = std::make_unique<Channel>();
    opened->output = true;
    if (dos.device == DosDevice::kPrinter) {
        if (!printer_) throw SystemError{errc::kDeviceTimeout};
        opened->kind = Channel::Kind::kPrinter;
        // Non-blocking while opening: a printer pipe with nobody reading it is
        // a printer that is not ready (ENXIO, 24), not a program that hangs.
        opened->printer.reset(::open(
            printer_->c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666));
        if (!opened->printer.valid()) hostFailure(HostAction::kPrinter);
        const int flags = ::fcntl(opened->printer.get(), F_GETFL);
        if (flags < 0 || ::fcntl(opened->printer.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
            hostFailure(HostAction::kPrinter);
        }
    } else if (dos.device == DosDevice::kNull) {
        opened->kind = Channel::Kind::kNull;
    } else {
        if (dos.name.empty()) throw SystemError{errc::kPathFileAccessError};
        const std::optional<HostEntry> existing = findVisibleEntry(folder.fd.get(), dos.name);
        const std::string hostName = existing ? existing->hostName : dos.name;
        opened->kind = Channel::Kind::kFile;
        opened->hostPath = hostPathOf(folder, hostName);
        if (openElsewhere(opened->hostPath)) throw SystemError{errc::kFileAlreadyOpen};
        const std::optional<mode_t> keptMode =
            replaceableMode(folder.fd.get(), hostName, existing.has_value());
        removeStaleTemporaries(folder.fd.get());
        opened->replacement.emplace(std::move(folder), hostName, keptMode, temporaryCounter_);
    }
    target = std::move(opened);
}

void DosFileSystem::openInput(int channel, std::string_view path) {
    std::unique_ptr<Channel>& target = slot(channel);
    if (target) throw SystemError{errc::kFileAlreadyOpen};
    const DosPath dos = parseDosPath(path, Wildcards::kRefused);
    const HostDirectory folder = openHostDirectory(driveFolder_, dos.directories);

    auto opened = std::make_unique<Channel>();
    if (dos.device == DosDevice::kPrinter) {
        // The printer only takes output.
        throw SystemError{errc::kPathFileAccessError};
    } else if (dos.device == DosDevice::kNull) {
        opened->kind = Channel::Kind::kNull;
        opened->input = std::make_unique<MemoryByteSource>(std::string_view{});
    } else {
        if (dos.name.empty()) throw SystemError{errc::kPathFileAccessError};
        const std::optional<HostEntry> existing = findVisibleEntry(folder.fd.get(), dos.name);
        if (!existing) throw SystemError{errc::kFileNotFound};
        if (existing->directory) throw SystemError{errc::kPathFileAccessError};
        // O_NONBLOCK: should the entry have become a FIFO since it was listed,
        // the open must not hang; the check below then refuses it.
        UniqueFd fd(::openat(folder.fd.get(), existing->hostName.c_str(),
                             O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!fd.valid()) hostFailure(HostAction::kOpenInput);
        struct stat status {};
        if (::fstat(fd.get(), &status) != 0) hostFailure(HostAction::kOpenInput);
        if (!S_ISREG(status.st_mode)) throw SystemError{errc::kPathFileAccessError};
        opened->kind = Channel::Kind::kFile;
        opened->hostPath = hostPathOf(folder, existing->hostName);
        opened->input = std::make_unique<FileByteSource>(fd.release());
    }
    target = std::move(opened);
}

void DosFileSystem::flush(Channel& channel) {
    const int error = writeAll(channel.outputFd(), channel.pending, hostWrite_);
    channel.pending.clear();
    if (error == 0) return;
    channel.failure = errorCodeFor(
        channel.kind == Channel::Kind::kPrinter ? HostAction::kPrinter : HostAction::kWrite, error);
    throw SystemError{channel.failure};
}

void DosFileSystem::writeBytes(int channel, std::string_view bytes) {
    Channel& open = openChannel(channel);
    if (!open.output) misuse();
    if (open.failure != 0) throw SystemError{open.failure};
    if (open.kind == Channel::Kind::kNull) return;
    open.pending.append(bytes);
    if (open.pending.size() < kFlushBytes) return;
    try {
        flush(open);
    } catch (const SystemError& error) {
        // Out of space, the channel is closed before the error is raised; the old file stays.
        if (error.code == errc::kDiskFull && open.kind == Channel::Kind::kFile) slot(channel).reset();
        throw;
    }
}

int DosFileSystem::readByte(int channel) {
    Channel& open = openChannel(channel);
    if (!open.input) misuse();
    return open.input->readByte();
}

void DosFileSystem::unreadByte(int channel) {
    Channel& open = openChannel(channel);
    if (!open.input) misuse();
    open.input->unreadByte();
}

void DosFileSystem::closeChannel(int channel) {
    std::unique_ptr<Channel>& open = slot(channel);
    if (!open) return;
    // Taken out of its slot first: the channel is closed whatever happens below,
    // and an unfinished temporary goes with it.
    const std::unique_ptr<Channel> closing = std::move(open);
    if (closing->failure != 0) throw SystemError{closing->failure};
    if (!closing->output || closing->kind == Channel::Kind::kNull) return;
    flush(*closing);
    if (closing->replacement) closing->replacement->place();
}

void DosFileSystem::closeAll() {
    for (std::unique_ptr<Channel>& open : channels_) open.reset();
}

void DosFileSystem::abandon(int channel) {
    slot(channel).reset();
}

std::vector<DirectoryEntry> DosFileSystem::findEntries(std::string_view pattern) {
    const DosPath dos = parseDosPath(pattern, Wildcards::kAllowed);
    HostDirectory folder;
    try {
        folder = openHostDirectory(driveFolder_, dos.directories);
    } catch (const SystemError& error) {
        // A search in a folder that does not exist simply finds nothing.
        if (error.code == errc::kPathNotFound) throw SystemError{errc::kFileNotFound};
        throw;
    }

    std::vector<DirectoryEntry> found;
    if (dos.device == DosDevice::kNone) {
        const std::string wanted = dos.name.empty() ? "*.*" : dos.name;
        if (!dos.directories.empty()) {
            for (const char* dots : {".", ".."}) {
                if (matchesPattern(wanted, dots)) found.push_back({dots, true});
            }
        }
        for (const HostEntry& entry : visibleEntries(folder.fd.get())) {
            if (matchesPattern(wanted, entry.dosName)) found.push_back({entry.dosName, entry.directory});
        }
    }
    if (found.empty()) throw SystemError{errc::kFileNotFound};
    return found;
}

struct DosFileSystem::LocatedFile {
    HostDirectory folder;
    std::string hostName;
};

std::optional<DosFileSystem::LocatedFile> DosFileSystem::locateFile(std::string_view path) const {
    const DosPath dos = parseDosPath(path, Wildcards::kRefused);
    if (dos.device != DosDevice::kNone || dos.name.empty()) return std::nullopt;
    HostDirectory folder = openHostDirectory(driveFolder_, dos.directories);
    const std::optional<HostEntry> existing = findVisibleEntry(folder.fd.get(), dos.name);
    if (!existing || existing->directory) return std::nullopt;
    return LocatedFile{std::move(folder), existing->hostName};
}

void DosFileSystem::writeCompanion(std::string_view path, std::string_view kind, std::string_view bytes) {
    std::optional<LocatedFile> located = locateFile(path);
    if (!located) return;
    AtomicReplacement companion(std::move(located->folder), companionName(kind, located->hostName),
                                std::nullopt, temporaryCounter_);
    if (const int error = writeAll(companion.fd(), bytes, hostWrite_); error != 0) {
        throw SystemError{errorCodeFor(HostAction::kWrite, error)};
    }
    companion.place();
}

void DosFileSystem::removeCompanion(std::string_view path, std::string_view kind) {
    const std::optional<LocatedFile> located = locateFile(path);
    if (located)
        (void)::unlinkat(located->folder.fd.get(), companionName(kind, located->hostName).c_str(), 0);
}

std::optional<std::string> DosFileSystem::readCompanion(std::string_view path, std::string_view kind,
                                                        std::size_t maxBytes) {
    const std::optional<LocatedFile> located = locateFile(path);
    if (!located) return std::nullopt;
    return readSmallFile(located->folder.fd.get(), companionName(kind, located->hostName), maxBytes);
}

std::optional<FileIdentity> DosFileSystem::identify(std::string_view path, std::size_t maxBytes) {
    const std::optional<LocatedFile> located = locateFile(path);
    if (!located) return std::nullopt;
    const std::optional<std::string> bytes =
        readSmallFile(located->folder.fd.get(), located->hostName, maxBytes);
    if (!bytes) return std::nullopt;
    return identityOf(*bytes);
}

std::uint64_t DosFileSystem::freeBytes() const {
    struct statvfs status {};
    if (::statvfs(driveFolder_.c_str(), &status) != 0) hostFailure(HostAction::kOpenDrive);
    return static_cast<std::uint64_t>(status.f_bavail) * status.f_frsize;
}

}  // namespace korvalen
