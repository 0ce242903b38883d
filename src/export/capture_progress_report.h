#pragma once
// How `korvalen capture` tells its progress on standard error: a line with
// the samples taken (d, z) or the captures checked and the files saved (a)
// and the time elapsed, rewritten in place every second on a terminal and
// added every ten seconds to a log, so that a short run shows none; a line
// for each file the automatic capture saves; and the summary at the end.
// --quiet silences all of it.
//
// The lines are written by a thread of their own: the capture loop only
// stores a count now and then, so writing to a slow terminal never stalls a
// sample.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "acquisition/capture_progress.h"

namespace korvalen {

// When the progress lines come, and whether each replaces the last.
struct ReportPace {
    std::chrono::milliseconds every;
    bool inPlace = false;
};
// Every second in place on a terminal, every ten seconds a line elsewhere.
[[nodiscard]] ReportPace paceFor(std::FILE* out);

class CaptureProgressReport final : public CaptureProgress {
public:
    CaptureProgressReport(bool automatic, bool quiet, std::FILE* out = stderr);
    CaptureProgressReport(bool automatic, bool quiet, std::FILE* out, ReportPace pace);
    ~CaptureProgressReport() override;
    CaptureProgressReport(const CaptureProgressReport&) = delete;
    CaptureProgressReport& operator=(const CaptureProgressReport&) = delete;

    void samplesTaken(std::uint64_t count) override;
    void autoCycleChecked(std::string_view savedAs) override;

    // The files saved so far, in order; on the logic thread.
    [[nodiscard]] const std::vector<std::string>& saved() const { return saved_; }
    [[nodiscard]] std::uint64_t cyclesChecked() const { return cycles_.load(std::memory_order_relaxed); }
    // "12.3 s", "2:05", "1:02:05" since the report began.
    [[nodiscard]] std::string elapsedText() const;

    // Ends the progress lines; one written in place is erased.
    void stop();
    // stop(), then `line` after "korvalen: capture: ".
    void finish(std::string_view line);

private:
    void writeLine(std::string_view text, bool inPlace);
    void keepReporting();
    [[nodiscard]] std::string progressText() const;
    void stopThread();

    const bool automatic_;
    const bool quiet_;
    std::FILE* const out_;
    const ReportPace pace_;
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::atomic<std::uint64_t> samples_{0};
    std::atomic<std::uint64_t> cycles_{0};
    std::vector<std::string> saved_;
    std::atomic<std::size_t> savedCount_{0};

    std::mutex mutex_;  // the stream and the fields below
    std::condition_variable wake_;
    bool stopping_ = false;
    bool lineOpen_ = false;  // a progress line written in place, without its line end yet
    std::thread thread_;
};

}  // namespace korvalen
