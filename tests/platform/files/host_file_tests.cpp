#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files/host_file.h"
#include "support/screen_text.h"

namespace korvalen {
namespace {

using testing::errorCodeOf;

namespace fs = std::filesystem;

// Special files are refused before they are read or even opened: /dev/zero
// would never end, and a FIFO without a writer would wait for one for ever.
TEST(HostFile, OnlyPlainFilesAreOpenedAsLOpensThem) {
    const fs::path folder = fs::temp_directory_path() / ("korvalen-host-file-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(folder / "PLAIN") << "1\r\n";
    ASSERT_EQ(::mkfifo((folder / "FIFO").c_str(), 0600), 0);

    struct Case {
        fs::path path;
        int code;
    };
    const Case cases[] = {
        {folder / "PLAIN", 0}, {folder / "MISSING", 53}, {folder / "PLAIN" / "X", 76},
        {folder, 75},          {folder / "FIFO", 53},    {"/dev/zero", 53},
        {"/dev/null", 53},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        EXPECT_EQ(errorCodeOf([&] { (void)openHostFile(c.path); }), c.code);
    }
    fs::remove_all(folder);
}

}  // namespace
}  // namespace korvalen
