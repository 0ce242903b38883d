#pragma once
// A file put in place all at once: its bytes go to a hidden temporary file
// (save_temporary.h) in the same folder, which is flushed to the disk and
// renamed over NAME once it is complete. Until then, and whenever something fails,
// NAME stays exactly as it was and the temporary is removed. Capture files
// and the hidden files beside them are written this way.

#include <sys/types.h>

#include <optional>
#include <string>

#include "platform/files/host_directory.h"
#include "platform/files/unique_fd.h"

namespace korvalen {

class AtomicReplacement {
public:
    // Creates the temporary; `mode` is given to it when it replaces a file
    // whose permissions it keeps. Raises the open-for-output error of the
    // errno table. `counter` numbers this process's temporaries.
    AtomicReplacement(HostDirectory folder, std::string finalName, std::optional<mode_t> mode,
                      unsigned& counter);
    ~AtomicReplacement();
    AtomicReplacement(const AtomicReplacement&) = delete;
    AtomicReplacement& operator=(const AtomicReplacement&) = delete;

    [[nodiscard]] int fd() const { return file_.get(); }
    // Flushes the temporary to the disk and renames it over NAME; raises the
    // write or open-for-output error of the errno table. The temporary goes
    // when this fails.
    void place();

private:
    HostDirectory folder_;
    std::string finalName_;
    std::string temporaryName_;  // set by the temporary's creation, before file_
    UniqueFd file_;
    bool placed_ = false;
};

}  // namespace korvalen
