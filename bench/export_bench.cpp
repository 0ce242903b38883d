// How long each export format takes for one whole capture (12,800 samples),
// from the record in memory to the finished file's bytes; reading the capture
// file is the capture reader's own benchmark. A night of AUTO.A..AUTO.Z is 26
// of these.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "display/trace_page.h"
#include "display/trace_view.h"
#include "export/csv_writer.h"
#include "export/ordered_capture.h"
#include "export/png_writer.h"
#include "export/sigrok_session_writer.h"
#include "export/vcd_writer.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/input/keyboard.h"
#include "platform/screen/virtual_screen.h"
#include "shell/buffer_record.h"

namespace korvalen {
namespace {

// Every line changes often, so the change-based VCD is near its largest.
std::unique_ptr<BufferRecord> busyCapture() {
    auto record = std::make_unique<BufferRecord>();
    for (int slot = 0; slot < kCaptureLength; ++slot) {
        record->samples[slot] = static_cast<std::int16_t>((slot * 37 + slot / 256) % 256);
    }
    record->captureDate = "12-20-2026";
    record->captureTime = "09:30:15";
    record->callsign = "W1AW";
    record->comments = "14.070 MHZ";
    record->stopIndex = 5000;
    return record;
}

template <typename Writer>
void runWriter(benchmark::State& state, Writer writer) {
    const auto record = busyCapture();
    const OrderedCapture capture(*record, SampleOrder::kTime);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string file = writer(capture);
        bytes = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    state.SetItemsProcessed(state.iterations() * kCaptureLength);
    state.counters["file_bytes"] = static_cast<double>(bytes);
}

void BM_VcdFile(benchmark::State& state) {
    runWriter(state,
              [](const OrderedCapture& c) { return vcdFile(c, kDefaultSampleRateHz, VcdVector::kIncluded); });
}
void BM_CsvFile(benchmark::State& state) {
    runWriter(state, [](const OrderedCapture& c) { return csvFile(c); });
}
void BM_SigrokSessionFile(benchmark::State& state) {
    runWriter(state, [](const OrderedCapture& c) { return sigrokSessionFile(c, kDefaultSampleRateHz); });
}
void BM_PngFile(benchmark::State& state) {
    runWriter(state, [](const OrderedCapture& c) { return pngFile(c); });
}

// The floor of the PNG file: its twenty pages drawn as the writer draws them,
// and nothing read back or compressed.
void BM_PngPagesDrawnOnly(benchmark::State& state) {
    const auto record = busyCapture();
    const auto screen = std::make_unique<VirtualScreen>();
    Keyboard keyboard;
    FixedClock clock{LocalTime{}};
    Console console{*screen, keyboard, clock};
    screen->setScreenMode(9);
    screen->setBackground(1);
    for (auto _ : state) {
        std::int16_t index = 0;
        for (int page = 0; page < kPngPages; ++page) {
            console.clearScreen();
            drawTracePage(console, record->samples, index, 1, kCaptureLength - 1);
            printTraceHeader(console, *record);
        }
        benchmark::DoNotOptimize(screen->pixel(0, 0));
    }
    state.SetItemsProcessed(state.iterations() * kCaptureLength);
}

BENCHMARK(BM_VcdFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SigrokSessionFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngPagesDrawnOnly)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvalen
