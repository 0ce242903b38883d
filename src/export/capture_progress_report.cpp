/*
 * Prints the progress of a running capture from a thread of its own, fed by the capturing thread
 * through relaxed atomic counters. One mutex guards the stream, the stop flag and the open-line
 * flag, so a line for a saved file and a progress line never mix. Stopping joins the thread first
 * and erases the in-place line after that, and the closing line comes last.
 */
#include "export/capture_progress_report.h"

#include <unistd.h>

#include "platform/timing/capture_timing.h"

namespace korvalen {

namespace {

using SteadyClock = std::chrono::steady_clock;
using std::chrono::seconds;

constexpr seconds kTerminalEvery{1};
constexpr seconds kLogEvery{10};
constexpr std::string_view kPrefix = "korvalen: capture: ";
// Back to the start of the terminal's line, and that line erased.
constexpr std::string_view kRewriteLine = "\r\x1b[K";

[[nodiscard]] std::string twoDigits(long long value) {
    return (value < 10 ? "0" : "") + std::to_string(value);
}

}  // namespace

ReportPace paceFor(std::FILE* out) {
    if (::isatty(::fileno(out)) == 1) return {kTerminalEvery, true};
    return {kLogEvery, false};
}

CaptureProgressReport::CaptureProgressReport(bool automatic, bool quiet, std::FILE* out)
    : CaptureProgressReport(automatic, quiet, out, paceFor(out)) {}

CaptureProgressReport::CaptureProgressReport(bool automatic, bool quiet, std::FILE* out, ReportPace pace)
    : automatic_(automatic), quiet_(quiet), out_(out), pace_(pace) {
    // Started in the body, when every member the thread uses is initialised. A quiet report has no
    // thread, and stopThread then finds nothing to join.
    if (!quiet_) thread_ = std::thread([this] { keepReporting(); });
}

CaptureProgressReport::~CaptureProgressReport() {
    stop();
}

void CaptureProgressReport::samplesTaken(std::uint64_t count) {
    samples_.store(count, std::memory_order_relaxed);
}

void CaptureProgressReport::autoCycleChecked(std::string_view savedAs) {
    // fetch_add returns the count before the addition, so the first capture gets number 1.
    // Captures that saved nothing are counted too.
    const std::uint64_t cycle = cycles_.fetch_add(1, std::memory_order_relaxed) + 1;
    if (savedAs.empty()) return;
    saved_.emplace_back(savedAs);
    // The reporting thread reads this count and not the vector, whose size may not be read while
    // another thread appends.
    savedCount_.store(saved_.size(), std::memory_order_relaxed);
    writeLine(std::string(savedAs) + " saved (capture " + groupedNumber(cycle) + ", " + elapsedText() + ")",
              false);
}

std::string CaptureProgressReport::elapsedText() const {
    const auto elapsed = SteadyClock::now() - start_;
    const long long total = std::chrono::duration_cast<seconds>(elapsed).count();
    if (total < 60)
        return durationText(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count());
    // 125 s gives "2:05"; 3725 s gives 3725 / 3600 = 1, 62 % 60 = 2 and 3725 % 60 = 5, so
    // "1:02:05".
    if (total < 3600) return std::to_string(total / 60) + ":" + twoDigits(total % 60);
    return std::to_string(total / 3600) + ":" + twoDigits(total / 60 % 60) + ":" + twoDigits(total % 60);
}

void CaptureProgressReport::stop() {
    // Joined before the mutex is taken: the thread needs it to finish, and no progress line can
    // follow the erasure.
    stopThread();
    const std::lock_guard lock(mutex_);
    if (!lineOpen_) return;
    std::fwrite(kRewriteLine.data(), 1, kRewriteLine.size(), out_);
    std::fflush(out_);
    lineOpen_ = false;
}

void CaptureProgressReport::finish(std::string_view line) {
    stop();
    writeLine(line, false);
}

void CaptureProgressReport::writeLine(std::string_view text, bool inPlace) {
    if (quiet_) return;
    const std::lock_guard lock(mutex_);
    std::string line;
    if (lineOpen_) line += kRewriteLine;
    line += kPrefix;
    line += text;
    if (!inPlace) line += '\n';
    lineOpen_ = inPlace;
    std::fwrite(line.data(), 1, line.size(), out_);
    std::fflush(out_);
}

std::string CaptureProgressReport::progressText() const {
    if (automatic_) {
        const std::uint64_t cycles = cycles_.load(std::memory_order_relaxed);
        const std::size_t saved = savedCount_.load(std::memory_order_relaxed);
        return groupedNumber(cycles) + (cycles == 1 ? " capture checked, " : " captures checked, ") +
               groupedNumber(saved) + (saved == 1 ? " file saved, " : " files saved, ") + elapsedText();
    }
    return groupedNumber(samples_.load(std::memory_order_relaxed)) + " samples taken, " + elapsedText();
}

void CaptureProgressReport::keepReporting() {
    // Deadlines are counted from the start, not from the last line, so slow writes do not shift
    // the pace.
    auto next = start_ + pace_.every;
    std::unique_lock lock(mutex_);
    while (!wake_.wait_until(lock, next, [this] { return stopping_; })) {
        next += pace_.every;
        // writeLine locks the same mutex, which is not recursive. A stop set meanwhile is seen
        // when wait_until tests the flag again.
        lock.unlock();
        writeLine(progressText(), pace_.inPlace);
        lock.lock();
    }
}

void CaptureProgressReport::stopThread() {
    if (!thread_.joinable()) return;
    {
        const std::lock_guard lock(mutex_);
        // Set under the mutex, so it cannot slip in between the thread's test and its sleep and
        // lose the wake-up.
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

}  // namespace korvalen
