#include "datafiles/timing_file.h"

#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "platform/errors.h"
#include "platform/files/companion_file.h"
#include "platform/files/dos_file_system.h"
#include "shell/buffer_record.h"

namespace korvalen {

namespace {

constexpr std::string_view kMagic = "KORVALEN capture timing 1";
constexpr std::string_view kUnknown = "unknown";
static_assert(kMostTimedSamples == static_cast<std::uint64_t>(kCaptureLength));

// The value of `key` in the lines of the file, or nullopt.
[[nodiscard]] std::optional<std::string_view> valueOf(std::string_view text, std::string_view key) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        if (line.size() > key.size() && line.starts_with(key) && line[key.size()] == ' ') {
            return line.substr(key.size() + 1);
        }
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return std::nullopt;
}

template <class Number>
[[nodiscard]] bool parseWhole(std::string_view text, Number& value, int base = 10) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, base);
    return error == std::errc{} && stop == end;
}

[[nodiscard]] bool parseRate(std::string_view text, double& value) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc{} && stop == end && std::isfinite(value) && value > 0;
}

[[nodiscard]] bool parseGap(std::string_view text, std::optional<std::int64_t>& gap) {
    if (text == kUnknown) {
        gap.reset();
        return true;
    }
    std::int64_t value = 0;
    if (!parseWhole(text, value)) return false;
    gap = value;
    return true;
}

// The shortest text that reads back as the same double.
[[nodiscard]] std::string exactText(double value) {
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc{} ? std::string(text, end) : "0";
}

}  // namespace

std::string timingFileText(const CaptureTiming& timing, const FileIdentity& capture) {
    char text[512];
    std::snprintf(text, sizeof text,
                  "%s\ncapture-size %" PRIu64 "\ncapture-fnv1a64 %016" PRIx64 "\nstarted %s\nsamples %" PRIu64
                  "\nelapsed-ns %" PRId64 "\nrate-hz %s\nlargest-gap-ns %s\n",
                  std::string(kMagic).c_str(), capture.size, capture.hash,
                  isoTimeText(timing.started).c_str(), timing.samples, timing.elapsedNs,
                  exactText(timing.rateHz).c_str(),
                  timing.largestGapNs ? std::to_string(*timing.largestGapNs).c_str() : kUnknown.data());
    return text;
}

std::optional<CaptureTiming> parseTimingFile(std::string_view text, const FileIdentity& capture) {
    if (!text.starts_with(kMagic) || text.substr(kMagic.size(), 1) != "\n") return std::nullopt;
    const auto size = valueOf(text, "capture-size");
    const auto hash = valueOf(text, "capture-fnv1a64");
    const auto started = valueOf(text, "started");
    const auto samples = valueOf(text, "samples");
    const auto elapsed = valueOf(text, "elapsed-ns");
    const auto rate = valueOf(text, "rate-hz");
    const auto gap = valueOf(text, "largest-gap-ns");
    if (!size || !hash || !started || !samples || !elapsed || !rate || !gap) return std::nullopt;

    FileIdentity recorded;
    CaptureTiming timing;
    if (!parseWhole(*size, recorded.size) || !parseWhole(*hash, recorded.hash, 16) ||
        !parseIsoTime(*started, timing.started) || !parseWhole(*samples, timing.samples) ||
        !parseWhole(*elapsed, timing.elapsedNs) || !parseRate(*rate, timing.rateHz) ||
        !parseGap(*gap, timing.largestGapNs)) {
        return std::nullopt;
    }
    // The hash is no seal (anyone can work it out again): figures no capture
    // can have are as stale as another capture's.
    if (recorded != capture || !isPlausibleTiming(timing)) return std::nullopt;
    return timing;
}

void writeTimingBeside(DosFileSystem& files, std::string_view path, std::string_view captureBytes,
                       const std::optional<CaptureTiming>& timing) {
    if (timing) {
        try {
            files.writeCompanion(path, kTimingKind, timingFileText(*timing, identityOf(captureBytes)));
            return;
        } catch (const SystemError&) {
            // The capture is saved, and that is what the command was for: a
            // disk that filled up or a name it cannot take costs the timing only.
        }
    }
    // An older capture's timing would not match the new file unless its bytes
    // are the same, and then it would be taken for this capture's: it goes.
    files.removeCompanion(path, kTimingKind);
}

std::optional<CaptureTiming> readTimingBeside(DosFileSystem& files, std::string_view path) {
    // Most capture files have none; only those that do are read a second time to be identified.
    const std::optional<std::string> text = files.readCompanion(path, kTimingKind, kTimingFileMaxBytes);
    if (!text) return std::nullopt;
    const std::optional<FileIdentity> capture = files.identify(path, kCaptureFileMaxBytes);
    if (!capture) return std::nullopt;
    return parseTimingFile(*text, *capture);
}

std::optional<CaptureTiming> readTimingBesideHostFile(const std::filesystem::path& path) {
    const std::optional<std::string> text = readHostCompanion(path, kTimingKind, kTimingFileMaxBytes);
    if (!text) return std::nullopt;
    const std::optional<FileIdentity> capture = identifyHostFile(path, kCaptureFileMaxBytes);
    if (!capture) return std::nullopt;
    return parseTimingFile(*text, *capture);
}

}  // namespace korvalen
