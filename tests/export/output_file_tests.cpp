/*
 * Runs replaceFile on real folders and then looks at what is left on disk. A successful call must
 * leave the full new contents under the target's name, a failed one must name the target and
 * disturb nothing, and temporaries of dead writers must go. The checks lean on namesIn, because a
 * stray temporary shows up only as one more name in the folder.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "export/export_error.h"
#include "export/output_file.h"
#include "export_fixture.h"
#include "platform/files/save_temporary.h"
#include "support/headless_run.h"

namespace korvalen {
namespace {

// Sorted because directory_iterator promises no order, and the callers compare whole lists.
std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(OutputFile, CreatesAndReplacesWithoutLeavingATemporary) {
    testing::TemporaryFolder folder;
    const auto target = folder / "AUTO.A.csv";
    replaceFile(target, "first");
    EXPECT_EQ(testing::readFile(target), "first");
    replaceFile(target, std::string(100'000, 'x'));
    EXPECT_EQ(testing::readFile(target), std::string(100'000, 'x'));
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"AUTO.A.csv"});

    // The temporary's name must fit wherever the target's does.
    const std::string longest(255, 'L');
    // 255 bytes is the longest name the usual Linux file systems take, so a temporary formed by
    // lengthening the target's name would fail here.
    replaceFile(folder / longest, "long");
    EXPECT_EQ(testing::readFile(folder / longest), "long");
}

TEST(OutputFile, AFailureNamesTheTargetAndLeavesTheFolderAsItWas) {
    testing::TemporaryFolder folder;
    std::filesystem::create_directory(folder / "AUTO.A.png");
    testing::writeBytes(folder / "AUTO.A.png" / "inside", "kept");
    // The first target is blocked by a folder of the same name that is not empty, the second lies
    // in a folder that does not exist.
    const std::filesystem::path cases[] = {folder / "AUTO.A.png", folder / "missing" / "AUTO.A.png"};
    for (const auto& target : cases) {
        SCOPED_TRACE(target);
        try {
            replaceFile(target, "bytes");
            ADD_FAILURE() << "no error";
        } catch (const ExportError& error) {
            EXPECT_TRUE(std::string(error.what()).starts_with("cannot write " + target.string() + ": "))
                << error.what();
        }
        EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"AUTO.A.png"});
        EXPECT_EQ(testing::readFile(folder / "AUTO.A.png" / "inside"), "kept");
    }
}

TEST(OutputFile, ADeviceIsNeverReplaced) {
    // As root the rename would succeed and leave a plain file where the device was.
    EXPECT_THROW(replaceFile("/dev/null", "bytes"), ExportError);
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

// An export killed half-way leaves its temporary; the next export into the
// same folder removes it, and never one that a running writer still holds.
TEST(OutputFile, TemporariesOfKilledWritersAreRemovedByTheNextExport) {
    testing::TemporaryFolder folder;
    // The child exits at once and is waited for, so its id then belongs to no process. Without the
    // wait it would stay a zombie, whose id still counts as existing. _exit keeps the child from
    // running the exit handlers and flushing the buffers it copied from the test.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    const std::string killed = temporaryName("AUTO.A.csv", child, 0);
    // The parent of the test process is still running, so its id stands for a live writer.
    const std::string running = temporaryName("AUTO.A.vcd", ::getppid(), 0);
    testing::writeBytes(folder / killed, "half an export");
    testing::writeBytes(folder / running, "still being written");

    // The target differs from those of both temporaries, so the clean-up has to go by folder and
    // process id and not by the target's name.
    replaceFile(folder / "AUTO.B.csv", "bytes");
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{running, "AUTO.B.csv"}));
}

}  // namespace
}  // namespace korvalen
