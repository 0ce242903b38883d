#include "export/output_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <system_error>

#include "export/export_error.h"

namespace korvalen {

namespace {

// Attempts at a temporary name nobody else holds.
constexpr int kNameAttempts = 16;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// What the C library said last; a failure that left no errno counts as an I/O error.
[[nodiscard]] std::error_code lastError() {
    return {errno != 0 ? errno : EIO, std::generic_category()};
}

[[noreturn]] void writeFailed(const std::filesystem::path& target, const std::error_code& error) {
    throw ExportError("cannot write " + target.string() + ": " + error.message());
}

// A fresh hidden name in the target's folder, created exclusively so that no
// file of someone else's is ever taken over.
[[nodiscard]] File createTemporary(const std::filesystem::path& target, std::filesystem::path& temporary) {
    std::random_device random;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        // Not derived from the target's name, which may already be as long as a name can be.
        temporary = target;
        temporary.replace_filename(".korvalen-export-" + std::to_string(random()) + ".tmp");
        errno = 0;
        File file{std::fopen(temporary.c_str(), "wbx")};
        if (file) return file;
        if (errno != EEXIST) writeFailed(target, lastError());
    }
    writeFailed(target, std::make_error_code(std::errc::file_exists));
}

}  // namespace

void checkReplaceable(const std::filesystem::path& target) {
    // A rename would put a plain file in the place of a device or a pipe
    // (as root, of /dev/null itself), and a folder takes no file.
    std::error_code ignored;
    const std::filesystem::file_status status = std::filesystem::status(target, ignored);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        throw ExportError("cannot write " + target.string() +
                          ": it is not a plain file, and is left as it is");
    }
}

void replaceFile(const std::filesystem::path& target, std::string_view bytes) {
    checkReplaceable(target);
    std::filesystem::path temporary;
    File file = createTemporary(target, temporary);
    std::error_code error;
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) error = lastError();
    // On the disk before the rename, so that a crash cannot leave an empty file in the old one's place.
    errno = 0;
    if (!error && (std::fflush(file.get()) != 0 || ::fsync(::fileno(file.get())) != 0)) error = lastError();
    errno = 0;
    if (std::fclose(file.release()) != 0 && !error) error = lastError();
    if (!error) std::filesystem::rename(temporary, target, error);
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        writeFailed(target, error);
    }
}

void writeStandardOutput(std::string_view bytes) {
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0) {
        throw ExportError("cannot write to standard output: " + lastError().message());
    }
}

}  // namespace korvalen
