/*
 * Sets up and clears away the platform that unit tests run in their own process. The constructor
 * makes a fresh drive folder, joins the parts into one Platform and installs a feeder that ends
 * the program at a key wait with nothing queued. type() fills the keyboard queue, so it is called
 * before the logic runs.
 */
#include "support/test_platform.h"

#include <atomic>
#include <stdexcept>
#include <unistd.h>

#include "platform/errors.h"
#include "platform/frontend/key_script.h"

namespace korvalen::testing {

namespace {

std::filesystem::path makeDriveFolder() {
    static std::atomic<int> counter{0};
    const auto folder = std::filesystem::temp_directory_path() /
                        ("korvalen-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "TI" / "DTA");
    return folder;
}

}  // namespace

void TestPlatform::EndAtIdleWait::onQueueEmpty(KeyRead read) {
    if (read == KeyRead::kWait) throw ProgramEnd{};
}

// The initializers rely on the order of the members in the class: driveFolder_ comes before files,
// and the parts of platform before platform itself.
TestPlatform::TestPlatform(LocalTime time, std::set<int> unavailableModes)
    : driveFolder_(makeDriveFolder()),
      screen(std::move(unavailableModes)),
      clock(time),
      files(std::make_unique<DosFileSystem>(driveFolder_, std::nullopt)),
      platform{console, port, *files, samples, 0x378, 0} {
    keyboard.setFeeder(&endAtIdleWait_);
}

TestPlatform::~TestPlatform() {
    // The file system object goes first, while its folder still exists.
    files.reset();
    std::error_code ignored;
    std::filesystem::remove_all(driveFolder_, ignored);
}

void TestPlatform::type(std::string_view script) {
    for (const ScriptStep& step : parseKeyScript(script)) {
        if (step.kind != ScriptStep::Kind::kKeys) throw std::invalid_argument("type(): keys only");
        for (const Key& key : step.keys) {
            // A break is raised on the keyboard and not pushed as a key.
            if (key == kScriptBreak) {
                keyboard.raiseBreak();
            } else if (!keyboard.push(key)) {
                throw std::runtime_error("type(): keyboard queue full");
            }
        }
    }
}

}  // namespace korvalen::testing
