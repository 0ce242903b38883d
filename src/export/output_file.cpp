/*
 * Writes finished bytes to a file or to standard output and turns failures into ExportError. For a
 * file the order matters: the target's kind is checked, its folder opened, stale temporaries
 * removed, the bytes written to a temporary, and only then is that put in the target's place.
 */
#include "export/output_file.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

#include "export/export_error.h"
#include "platform/errors.h"
#include "platform/files/atomic_replacement.h"
#include "platform/files/errno_map.h"
#include "platform/files/host_write.h"
#include "platform/files/save_temporary.h"

namespace korvalen {

namespace {

[[nodiscard]] HostDirectory openFolderOf(const std::filesystem::path& target) {
    const std::filesystem::path parent = target.parent_path();
    // A bare file name has an empty parent, which stands for the current folder. O_DIRECTORY makes
    // the open fail if the parent is anything but a folder.
    UniqueFd fd(::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid()) throw SystemError{errorCodeFor(HostAction::kOpenOutput, errno)};
    return HostDirectory{std::move(fd), parent.string()};
}

}  // namespace

void checkReplaceable(const std::filesystem::path& target) {
    // A rename would put a plain file in the place of a device or a pipe
    // (as root, of /dev/null itself), and a folder takes no file.
    std::error_code ignored;
    // status follows symbolic links, so a link to a device is judged as the device. A target that
    // is missing or cannot be examined passes here, and the steps that follow report any real
    // obstacle.
    const std::filesystem::file_status status = std::filesystem::status(target, ignored);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        throw ExportError("cannot write " + target.string() +
                          ": it is not a plain file, and is left as it is");
    }
}

void replaceFile(const std::filesystem::path& target, std::string_view bytes) {
    // Outside the try block, as it already raises ExportError with its own wording.
    checkReplaceable(target);
    try {
        HostDirectory folder = openFolderOf(target);
        // What exports and saves killed half-way left here goes first.
        removeStaleTemporaries(folder.fd.get());
        unsigned counter = 0;
        AtomicReplacement replacement(std::move(folder), target.filename().string(), std::nullopt, counter);
        // A short write throws before place() is reached, so the old target stays untouched.
        if (const int error = writeAll(replacement.fd(), bytes); error != 0) {
            throw SystemError{errorCodeFor(HostAction::kWrite, error)};
        }
        replacement.place();
    } catch (const SystemError& error) {
        throw ExportError("cannot write " + target.string() + ": " + std::string(errorName(error.code)) +
                          " (" + std::to_string(error.code) + ")");
    }
}

void writeStandardOutput(std::string_view bytes) {
    // Cleared first so that a leftover value is not reported as the cause; if the failing call
    // sets none, EIO stands in. The flush brings out errors, such as a full disk, that buffering
    // would otherwise hide until exit.
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0) {
        const int error = errno != 0 ? errno : EIO;
        throw ExportError("cannot write to standard output: " + std::generic_category().message(error));
    }
}

}  // namespace korvalen
