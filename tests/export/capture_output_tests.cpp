#include <gtest/gtest.h>

#include <filesystem>

#include "datafiles/capture_file.h"
#include "export/capture_output.h"
#include "export_fixture.h"

namespace korvalen {
namespace {

namespace fs = std::filesystem;

// As on drive C, a capture written to a host path is written whether its
// timing can be or not, and an older capture's timing never stays beside it.
TEST(CaptureOutput, AHostCaptureWhoseTimingCannotBeWrittenIsWrittenWithoutIt) {
    testing::TemporaryFolder folder;
    BufferRecord record = testing::knownCapture();
    record.samples[kCaptureLength] = 0;  // the one slot a file never holds
    record.timing = CaptureTiming{{2026, 12, 20, 9, 30, 15, 0}, 12'800, 68'293'010, 187'427.36, 41'000};
    fs::create_directory(folder / ".timing.RUN1");  // no file can go where it would
    EXPECT_NO_THROW(writeCaptureHostFile(folder / "RUN1", record));
    BufferRecord loaded;
    readCaptureFromHostFile(folder / "RUN1", loaded);
    EXPECT_EQ(loaded.samples, record.samples);
    EXPECT_FALSE(loaded.timing);
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        EXPECT_FALSE(entry.path().filename().string().starts_with(".~")) << entry.path();
    }
}

}  // namespace
}  // namespace korvalen
