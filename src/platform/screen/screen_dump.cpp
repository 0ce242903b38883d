#include "platform/screen/screen_dump.h"

#include <png.h>

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace korvalen {

namespace {

void requirePlainName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of(std::string{'/', '\0'}) != std::string::npos) {
        throw std::runtime_error("screen dump name \"" + name + "\" is not a plain file name");
    }
}

void writeFile(const std::filesystem::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    out.close();
    if (!out) throw std::runtime_error("cannot write screen dump " + path.string());
}

void writePng(const VirtualScreen& screen, const std::filesystem::path& path) {
    VirtualScreen::Frame frame;
    screen.snapshotRgb(frame);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(frame.rgb.size() * 3);
    for (const std::uint32_t rgb : frame.rgb) {
        bytes.push_back(static_cast<std::uint8_t>(rgb >> 16));
        bytes.push_back(static_cast<std::uint8_t>(rgb >> 8));
        bytes.push_back(static_cast<std::uint8_t>(rgb));
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(frame.width);
    image.height = static_cast<png_uint_32>(frame.height);
    image.format = PNG_FORMAT_RGB;
    const bool written = png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), 0, nullptr) != 0;
    const std::string message = image.message;
    png_image_free(&image);
    if (!written) throw std::runtime_error("cannot write screen dump " + path.string() + ": " + message);
}

[[nodiscard]] std::string dumpText(const VirtualScreen& screen) {
    std::string text;
    for (int row = 1; row <= screen.mode().rows; ++row) {
        for (const char character : screen.rowText(row)) {
            const bool printable = character >= 0x20 && character <= 0x7E;
            text += printable ? character : '?';
        }
        text += '\n';
    }
    return text;
}

[[nodiscard]] std::string dumpJson(const VirtualScreen& screen) {
    const auto viewport = screen.viewport();
    const std::string viewportText =
        viewport ? "[" + std::to_string(viewport->x1) + ", " + std::to_string(viewport->y1) + ", " +
                       std::to_string(viewport->x2) + ", " + std::to_string(viewport->y2) + "]"
                 : "null";
    return "{\"mode\": " + std::to_string(screen.mode().number) +
           ", \"cursor\": {\"row\": " + std::to_string(screen.cursor().row) +
           ", \"col\": " + std::to_string(screen.cursor().column) +
           "}, \"background\": " + std::to_string(screen.background()) + ", \"viewport\": " + viewportText +
           "}\n";
}

}  // namespace

void writeScreenDump(const VirtualScreen& screen, const std::filesystem::path& dir, const std::string& name) {
    requirePlainName(name);
    writePng(screen, dir / (name + ".png"));
    writeFile(dir / (name + ".txt"), dumpText(screen));
    writeFile(dir / (name + ".json"), dumpJson(screen));
}

}  // namespace korvalen
