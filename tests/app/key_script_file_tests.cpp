#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/command_line.h"
#include "app/key_script_file.h"

namespace korvalen {
namespace {

namespace fs = std::filesystem;

TEST(KeyScriptFile, ReadsUpToTheLimitAndRefusesMore) {
    const fs::path file = fs::temp_directory_path() / ("korvalen-keys-" + std::to_string(::getpid()));
    std::ofstream(file, std::ios::binary) << "ABC{Enter}\r\n\n";
    EXPECT_EQ(readKeyScriptFile(file, 13), "ABC{Enter}");  // the line breaks at the end are no keys
    EXPECT_THROW((void)readKeyScriptFile(file, 12), BadOptions);
    fs::remove(file);
    EXPECT_THROW((void)readKeyScriptFile(file), BadOptions);
    // A device without end is read only as far as the limit.
    EXPECT_THROW((void)readKeyScriptFile("/dev/zero", 1 << 20), BadOptions);
}

}  // namespace
}  // namespace korvalen
