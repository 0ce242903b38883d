/*
 * Runs a CaptureProgressReport without the program around it and checks the exact text it puts on
 * a stream. The stream belongs to a ReportFile, a real file in a temporary folder, which is read
 * back by path while the report's thread may still be writing. Periodic lines are therefore
 * awaited with shows(), and text that must come last is compared after finish() or stop() has
 * returned. The ReportFile is declared before the report, so the stream is still open when the
 * report is destroyed.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "export/capture_progress_report.h"
#include "export_fixture.h"
#include "support/headless_run.h"

namespace korvalen {
namespace {

using std::chrono::milliseconds;

// The stream a report writes to, read back from its file while the report runs.
class ReportFile {
public:
    ReportFile() : path_(folder_ / "stderr"), file_(std::fopen(path_.c_str(), "ab")) {}
    ~ReportFile() { std::fclose(file_); }
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;

    [[nodiscard]] std::FILE* stream() const { return file_; }
    [[nodiscard]] std::string text() const { return testing::readFile(path_); }
    // Waits until the report has written `part`, which its thread does in its own time.
    [[nodiscard]] bool shows(const std::string& part) const {
        for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
             std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(milliseconds(1))) {
            if (text().find(part) != std::string::npos) return true;
        }
        return false;
    }

private:
    // Initialized from top to bottom: the path needs the folder and the stream needs the path, so
    // this order must stay. The folder is removed last, after the destructor has closed the
    // stream.
    testing::TemporaryFolder folder_;
    std::filesystem::path path_;
    std::FILE* file_;
};

TEST(CaptureProgressReport, TellsTheSamplesNowAndThenAndEndsWithItsSummary) {
    ReportFile out;
    CaptureProgressReport report(false, false, out.stream(), ReportPace{milliseconds(5), false});
    report.samplesTaken(1'234'567);
    EXPECT_TRUE(out.shows("korvalen: capture: 1,234,567 samples taken, ")) << out.text();
    report.finish("done");
    EXPECT_TRUE(out.text().ends_with("\nkorvalen: capture: done\n")) << out.text();
}

TEST(CaptureProgressReport, OnATerminalTheLineIsRewrittenAndASaveGetsALineOfItsOwn) {
    ReportFile out;
    CaptureProgressReport report(true, false, out.stream(), ReportPace{milliseconds(5), true});
    report.autoCycleChecked({});
    // Awaited before the second check is reported: once the count is 2, a line that says 1 capture
    // may never be written.
    EXPECT_TRUE(out.shows("korvalen: capture: 1 capture checked, 0 files saved, ")) << out.text();
    report.autoCycleChecked("AUTO.A");
    EXPECT_TRUE(out.shows("\r\x1b[Kkorvalen: capture: AUTO.A saved (capture 2, ")) << out.text();
    EXPECT_TRUE(out.shows("korvalen: capture: 2 captures checked, 1 file saved, ")) << out.text();
    report.stop();
    EXPECT_EQ(report.saved(), std::vector<std::string>{"AUTO.A"});
    // Stopped with a progress line showing: it is erased, and nothing follows.
    EXPECT_TRUE(out.text().ends_with("\r\x1b[K")) << out.text();
}

TEST(CaptureProgressReport, QuietWritesNothing) {
    ReportFile out;
    {
        CaptureProgressReport report(true, true, out.stream(), ReportPace{milliseconds(1), true});
        report.autoCycleChecked("AUTO.A");
        // Ten times the 1 ms pace, so a periodic line would have had time to appear.
        std::this_thread::sleep_for(milliseconds(10));
        report.finish("done");
        EXPECT_EQ(report.saved().size(), 1u);
    }
    EXPECT_EQ(out.text(), "");
}

}  // namespace
}  // namespace korvalen
