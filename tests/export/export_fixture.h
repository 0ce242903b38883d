#pragma once
// What the export tests share: a temporary folder, a capture whose every slot
// tells it from its neighbours, capture files written the way the save
// command writes them, and PNG files read back as RGB.

#include <png.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "datafiles/capture_file.h"
#include "shell/buffer_record.h"

namespace korvalen::testing {

class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "korvalen-export-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    [[nodiscard]] std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Every value 0..255 many times over, each line changing on its own rhythm,
// and no two neighbouring slots alike; slot 12800 holds a value no export
// may show.
[[nodiscard]] inline std::int16_t knownSample(int slot) {
    return static_cast<std::int16_t>((slot * 37 + slot / 256) % 256);
}

[[nodiscard]] inline BufferRecord knownCapture(float stopIndex = 5000) {
    BufferRecord record;
    for (int slot = 0; slot < kCaptureLength; ++slot) record.samples[slot] = knownSample(slot);
    record.samples[kCaptureLength] = 99;
    record.captureDate = "12-20-2026";
    record.captureTime = "09:30:15";
    record.callsign = "W1AW";
    record.comments = "14.070 MHZ";
    record.stopIndex = stopIndex;
    return record;
}

inline void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

inline void writeCapture(const std::filesystem::path& path, const BufferRecord& record) {
    writeBytes(path, captureFileText(record));
}

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    [[nodiscard]] std::uint32_t at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 3;
        return (std::uint32_t{rgb[i]} << 16) | (std::uint32_t{rgb[i + 1]} << 8) | rgb[i + 2];
    }
};

// Empty when the bytes are no PNG.
[[nodiscard]] inline Picture decodePng(const std::string& png) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Picture picture;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return picture;
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgb = std::move(rgb);
    return picture;
}

}  // namespace korvalen::testing
