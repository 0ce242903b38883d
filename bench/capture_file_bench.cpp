// Writing and reading one capture file (38 KB, 12,811 fields), in µs: the
// text alone and the field scanner alone in memory, and the whole save and
// load through drive C, where the save also flushes the file to the disk and
// renames it into place.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "datafiles/capture_file.h"
#include "platform/files/byte_source.h"
#include "platform/files/dos_file_system.h"
#include "shell/buffer_record.h"

namespace korvalen {
namespace {

constexpr std::string_view kPath = "C:\\TI\\DTA\\BENCH";

// Fills the whole ring, so the text has its full count of samples whatever the stop index says.
BufferRecord typicalCapture() {
    BufferRecord record;
    // 37 is odd, so any 256 consecutive slots hold each value from 0 to 255 once: slot 6 gives
    // 222, slot 7 gives 259 mod 256 = 3.
    for (int slot = 0; slot < kCaptureLength; ++slot)
        record.samples[slot] = static_cast<std::int16_t>((slot * 37) % 256);
    record.captureDate = "12-20-2026";
    record.captureTime = "09:30:15";
    record.callsign = "DL1ABC";
    record.comments = "7.030 MHZ LOOP ANTENNA";
    record.stopIndex = 6400;
    return record;
}

class BenchDrive {
public:
    // The folders must exist before the first save to kPath; files_ is already constructed when
    // this body runs.
    BenchDrive() { std::filesystem::create_directories(folder_ / "TI" / "DTA"); }
    ~BenchDrive() { std::filesystem::remove_all(folder_); }
    DosFileSystem& files() { return files_; }

private:
    // Declared before files_, which is initialised from it. The process id keeps concurrent runs
    // apart, but two drives alive in one process would share the folder, and the first destroyed
    // would delete it for both.
    std::filesystem::path folder_ =
        std::filesystem::temp_directory_path() / ("korvalen-bench-" + std::to_string(::getpid()));
    DosFileSystem files_{folder_, std::nullopt};
};

void BM_CaptureFileText(benchmark::State& state) {
    const BufferRecord record = typicalCapture();
    for (auto _ : state) benchmark::DoNotOptimize(captureFileText(record));
}
BENCHMARK(BM_CaptureFileText)->Unit(benchmark::kMicrosecond);

void BM_ReadCaptureRecordFromMemory(benchmark::State& state) {
    const std::string file = captureFileText(typicalCapture());
    BufferRecord record;
    for (auto _ : state) {
        // A new source for every pass starts again at the first byte; the text itself is built
        // once, outside the timing.
        MemoryByteSource source(file);
        readCaptureRecord(source, record);
        benchmark::DoNotOptimize(record);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_ReadCaptureRecordFromMemory)->Unit(benchmark::kMicrosecond);

void BM_WriteCaptureFile(benchmark::State& state) {
    BenchDrive drive;
    const BufferRecord record = typicalCapture();
    // The path stays the same, so every pass after the first replaces an existing file.
    for (auto _ : state) writeCaptureFile(drive.files(), 1, kPath, record);
}
BENCHMARK(BM_WriteCaptureFile)->Unit(benchmark::kMicrosecond);

void BM_ReadCaptureFile(benchmark::State& state) {
    BenchDrive drive;
    // Written before the loop, so the save is not timed.
    writeCaptureFile(drive.files(), 1, kPath, typicalCapture());
    BufferRecord record;
    for (auto _ : state) {
        readCaptureFile(drive.files(), 1, kPath, record);
        benchmark::DoNotOptimize(record);
    }
}
BENCHMARK(BM_ReadCaptureFile)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvalen
