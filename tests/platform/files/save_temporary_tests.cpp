/*
 * Checks the names given to the temporaries of a save and the sweep that removes those left
 * behind. A name carries its writer's PID and a number; that PID and a file lock tell whether the
 * file may still be in use. The sweep runs on a real folder, and what is left there is compared
 * with a set.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/files/save_temporary.h"

namespace korvalen {
namespace {

namespace fs = std::filesystem;

TEST(SaveTemporary, NamesCarryTheWritersPid) {
    struct Case {
        std::string_view name;
        std::optional<pid_t> writer;
    };
    // The PID is the last field but one, so points in the file's own name do no harm. Both number
    // fields must be digits throughout, and the file name may not be empty.
    const Case cases[] = {
        {".~AUTO.A.1234.0", 1234},        {".~X.7.12", 7},
        {".~.AUTO.A.TIM.99.3", 99},  // the temporary of a hidden file is one too
        {".~AUTO.A.1234", std::nullopt},  {".~.1234.0", std::nullopt},
        {".~AUTO.A.12x.0", std::nullopt}, {".~AUTO.A.1234.0x", std::nullopt},
        {".~AUTO.A.-5.0", std::nullopt},  {"~AUTO.A.1234.0", std::nullopt},
        {".AUTO.A.1234.0", std::nullopt}, {"AUTO.A", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        EXPECT_EQ(temporaryWriter(c.name), c.writer);
    }
    EXPECT_EQ(temporaryWriter(temporaryName("AUTO.A", 4321, 5)), 4321);
}

// A PID no process has: a child that has already ended.
pid_t endedProcess() {
    // Waiting for the child matters: until then it stays a zombie, and its PID still counts as
    // taken.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST(SaveTemporary, OnlyTheTemporariesOfWritersThatAreGoneAreRemoved) {
    const fs::path folder = fs::temp_directory_path() / ("korvalen-stale-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const pid_t gone = endedProcess();
    const pid_t self = ::getpid();
    const auto name = [](pid_t pid, unsigned n) { return temporaryName("AB", pid, n); };
    for (const std::string& file : {name(gone, 0), name(self, 1), name(self, 2), name(::getppid(), 3),
                                    std::string(".AB.timing"), std::string(".~AB.x.0"), std::string("AB")}) {
        std::ofstream(folder / file) << "x";
    }
    fs::create_directory(folder / name(gone, 4));
    // Still being written by this process: its writer holds the lock.
    const int writing = ::open((folder / name(self, 2)).c_str(), O_RDONLY);
    // flock ties the lock to this open file, not to the process, so a sweep in the same process
    // still meets it. The descriptor must stay open until the sweep is over.
    ASSERT_EQ(::flock(writing, LOCK_EX), 0);

    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    removeStaleTemporaries(folderFd);
    ::close(folderFd);
    ::close(writing);

    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder)) left.insert(entry.path().filename());
    // Only two go: the ended child's file and number 1, which has this process's PID but no lock.
    // The parent's file stays without a lock because its writer is alive, and number 4 stays
    // because it is a folder.
    EXPECT_EQ(left, (std::set<std::string>{name(self, 2), name(::getppid(), 3), ".AB.timing", ".~AB.x.0",
                                           "AB", name(gone, 4)}));
    fs::remove_all(folder);
}

}  // namespace
}  // namespace korvalen
