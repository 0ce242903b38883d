/*
 * Loads a capture file, narrows its 16-bit samples to bytes and replays them in an endless loop.
 * All checking happens before the source is built, so taking a sample is only an array read and a
 * wrap. The path overload chains reading and checking, and both report trouble as
 * std::invalid_argument.
 */
#include "platform/port/line_source_file.h"

#include <stdexcept>
#include <string>

#include "datafiles/capture_file.h"
#include "platform/errors.h"
#include "shell/buffer_record.h"

namespace korvalen {
namespace {

class ReplaySource final : public LineSource {
public:
    ReplaySource(std::vector<std::uint8_t> levels, std::string description)
        : levels_(std::move(levels)), description_(std::move(description)) {}

    [[nodiscard]] std::uint8_t next() override {
        // Needs at least one level, which makeReplaySource ensures before it constructs this
        // class.
        const std::uint8_t level = levels_[position_];
        if (++position_ == levels_.size()) position_ = 0;
        return level;
    }
    [[nodiscard]] std::string describe() const override { return description_; }

private:
    std::vector<std::uint8_t> levels_;
    std::string description_;
    std::size_t position_ = 0;
};

[[noreturn]] void unreadable(const std::filesystem::path& path, const std::string& fault) {
    throw std::invalid_argument("capture file " + path.string() + ": " + fault);
}

}  // namespace

std::vector<std::int16_t> readReplaySamples(const std::filesystem::path& path) {
    // The program's own capture file reader, so that every file L loads also replays.
    BufferRecord record;
    try {
        readCaptureFromHostFile(path, record);
    } catch (const SystemError& error) {
        // Does not return, so a record that failed to load is never copied from.
        unreadable(path, std::string(errorName(error.code)) + " (" + std::to_string(error.code) + ")");
    }
    const auto& slots = record.samples.slots();
    // Copies just the first kCaptureLength slots, whatever else the record's slot array holds.
    return {slots.begin(), slots.begin() + kCaptureLength};
}

std::unique_ptr<LineSource> makeReplaySource(std::vector<std::int16_t> samples, std::string description) {
    std::vector<std::uint8_t> levels;
    levels.reserve(samples.size());
    for (std::size_t slot = 0; slot < samples.size(); ++slot) {
        // Checked before narrowing, because a cast would quietly turn 256 into 0 and -1 into 255.
        // The message counts samples from 1, so slot 0 is reported as sample 1.
        if (samples[slot] < 0 || samples[slot] > 255) {
            throw std::invalid_argument(description + ": sample " + std::to_string(slot + 1) + " is " +
                                        std::to_string(samples[slot]) + ", which eight lines cannot carry");
        }
        levels.push_back(static_cast<std::uint8_t>(samples[slot]));
    }
    // With no levels, next() would read past the end of an empty vector on its first call.
    if (levels.empty()) throw std::invalid_argument(description + ": no samples to replay");
    return std::make_unique<ReplaySource>(std::move(levels), std::move(description));
}

std::unique_ptr<LineSource> makeReplaySource(const std::filesystem::path& path) {
    return makeReplaySource(readReplaySamples(path), "file:" + path.string());
}

}  // namespace korvalen
