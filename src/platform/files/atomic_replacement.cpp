/*
 * Writes a file under a temporary name and swaps it in by renaming. The constructor creates the
 * temporary, the caller fills it through fd(), and place() finishes it; without a successful
 * place() the destructor deletes it.
 */
#include "platform/files/atomic_replacement.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/errors.h"
#include "platform/files/errno_map.h"
#include "platform/files/save_temporary.h"

namespace korvalen {

namespace {

[[noreturn]] void hostFailure(HostAction action) {
    throw SystemError{errorCodeFor(action, errno)};
}

}  // namespace

AtomicReplacement::AtomicReplacement(HostDirectory folder, std::string finalName, std::optional<mode_t> mode,
                                     unsigned& counter)
    : folder_(std::move(folder)),
      finalName_(std::move(finalName)),
      file_(createTemporary(folder_.fd.get(), finalName_, counter, temporaryName_)) {
    if (mode) (void)::fchmod(file_.get(), *mode);
}

AtomicReplacement::~AtomicReplacement() {
    file_.reset();
    if (!placed_ && !temporaryName_.empty()) ::unlinkat(folder_.fd.get(), temporaryName_.c_str(), 0);
}

void AtomicReplacement::place() {
    // Data is flushed before the rename, so a crash cannot leave the final name on bytes that
    // never reached the disk.
    if (::fsync(file_.get()) != 0) hostFailure(HostAction::kWrite);
    // release() gives up ownership first, so the destructor does not close the descriptor again.
    if (::close(file_.release()) != 0) hostFailure(HostAction::kWrite);
    const int folder = folder_.fd.get();
    if (::renameat(folder, temporaryName_.c_str(), folder, finalName_.c_str()) != 0) {
        hostFailure(HostAction::kOpenOutput);
    }
    placed_ = true;
    // The rename reaches the disk with the folder; the file is in place either way.
    (void)::fsync(folder);
}

}  // namespace korvalen
