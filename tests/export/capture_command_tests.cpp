// `korvalen capture` on the test platform, where the capture clock gives
// every sample exactly a microsecond: what it writes in each format, and
// what a failure leaves.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "acquisition/capture_rig.h"
#include "datafiles/capture_file.h"
#include "export/capture_command.h"
#include "export/export_command.h"
#include "export/export_format.h"
#include "export_fixture.h"
#include "support/headless_run.h"

namespace korvalen {
namespace {

using testing::CaptureRig;
using testing::readFile;
using testing::TemporaryFolder;

CaptureOptions quietCapture() {
    CaptureOptions options;
    options.samples = 20'000;
    options.callsign = "W1AW";
    options.quiet = true;
    return options;
}

// What a fresh program writes for the options: every run takes the same samples at the same rate.
int captureOnce(const CaptureOptions& options, const std::filesystem::path& dataFolder = {}) {
    CaptureRig rig;
    const int status = runCaptureCommand(rig.state, rig.platform, options);
    if (!dataFolder.empty()) std::filesystem::copy(rig.test.dataFolder(), dataFolder);
    return status;
}

TEST(CaptureCommand, AnExportFormatIsWhatTheExportWritesOfTheSavedCaptureAtItsRecordedRate) {
    TemporaryFolder folder;
    CaptureOptions saved = quietCapture();
    saved.outputFile = folder / "RUN1";
    ASSERT_EQ(captureOnce(saved), 0);
    ASSERT_TRUE(std::filesystem::exists(folder / ".timing.RUN1"));

    for (const auto& [name, format] : exportFormatsByName()) {
        SCOPED_TRACE(name);
        const std::string extension(formatExtension(format));
        ExportOptions exported;
        exported.format = format;
        exported.files = {(folder / "RUN1").string(), (folder / ("exported" + extension)).string()};
        ASSERT_EQ(runExport(exported), 0);

        CaptureOptions direct = quietCapture();
        direct.format = format;
        direct.outputFile = folder / ("direct" + extension);
        // An older capture's timing beside it would describe another file: it goes.
        testing::writeBytes(folder / (".timing.direct" + extension), "stale");
        ASSERT_EQ(captureOnce(direct), 0);
        EXPECT_TRUE(readFile(folder / ("direct" + extension)) == readFile(folder / ("exported" + extension)));
        EXPECT_FALSE(std::filesystem::exists(folder / (".timing.direct" + extension)));

        // In the data directory, through drive C, the same bytes.
        direct.outputFile.reset();
        direct.outputName = "DIRECT.OUT";
        const TemporaryFolder data;
        ASSERT_EQ(captureOnce(direct, data / "DTA"), 0);
        EXPECT_TRUE(readFile(data / "DTA" / "DIRECT.OUT") == readFile(folder / ("exported" + extension)));
    }
}

TEST(CaptureCommand, AFailureToSaveLeavesTheOldFileAndSaysSo) {
    CaptureRig rig;
    testing::writeBytes(rig.test.dataFolder() / "RUN1", "old");
    std::filesystem::permissions(rig.test.dataFolder() / "RUN1", std::filesystem::perms::owner_read);
    CaptureOptions options = quietCapture();
    options.outputName = "RUN1";
    // Read-only: 75 even for root, whom the permission bits do not stop.
    EXPECT_EQ(runCaptureCommand(rig.state, rig.platform, options), 1);
    EXPECT_EQ(readFile(rig.test.dataFolder() / "RUN1"), "old");
    EXPECT_EQ(rig.samplesTaken(), 0u) << "the destination is tried before the capture";
}

}  // namespace
}  // namespace korvalen
