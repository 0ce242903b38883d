// The window's module when it is not where the program looks for it, or is
// not the one built with it: refused in one line that suggests
// --display headless, never with a crash. (That the
// installed program finds it under any root is tests/install's to check.)

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/x_session.h"

namespace korvalen {
namespace {

namespace fs = std::filesystem;
using testing::runTool;

class WindowModule : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("korvalen-module-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    // The program's answer to opening a window, with no display to reach: the
    // module is loaded before the display is looked for.
    [[nodiscard]] static testing::ToolResult openWindow(const fs::path& program) {
        return runTool({program.string()}, {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}});
    }

    fs::path root_;
};

TEST_F(WindowModule, MissingOrBrokenModuleIsRefusedInOneLine) {
    struct Case {
        const char* name;
        const char* moduleContent;  // nullptr: no module beside the program
        const char* moduleFile;     // a module to copy there instead
        const char* says;
    };
    for (const Case c : {Case{"missing", nullptr, nullptr, "korvalen-window.so is not installed"},
                         Case{"broken", "not a shared object", nullptr, "cannot load"},
                         Case{"another build", nullptr, KORVALEN_STALE_WINDOW_MODULE,
                              "korvalen-window.so is not a module of this build of korvalen"}}) {
        SCOPED_TRACE(c.name);
        const fs::path folder = root_ / c.name;
        fs::create_directories(folder);
        fs::copy_file(KORVALEN_BINARY, folder / "korvalen");
        if (c.moduleContent != nullptr) std::ofstream(folder / "korvalen-window.so") << c.moduleContent;
        if (c.moduleFile != nullptr) fs::copy_file(c.moduleFile, folder / "korvalen-window.so");

        const auto result = openWindow(folder / "korvalen");
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.errors.find(c.says), std::string::npos) << result.errors;
        EXPECT_NE(result.errors.find("--display headless"), std::string::npos) << result.errors;
        EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1) << result.errors;
    }
}

}  // namespace
}  // namespace korvalen
