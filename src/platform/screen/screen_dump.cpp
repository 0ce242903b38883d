/*
 * Turns one screen into three files that share a base name. The name is checked first, then the
 * picture, the text grid and the state are each built whole in memory and written out in that
 * order. Errors travel as exceptions, so a failure stops the files after it and leaves those
 * already written.
 */
#include "platform/screen/screen_dump.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <stdexcept>

#include "platform/json_text.h"
#include "platform/screen/png_encoder.h"

namespace korvalen {

namespace {

void requirePlainName(const std::string& name) {
    // Built from a character list because a literal "/\0" would end at its NUL. A leading '/'
    // would make the joined path drop the folder.
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of(std::string{'/', '\0'}) != std::string::npos) {
        throw std::runtime_error("screen dump name \"" + name + "\" is not a plain file name");
    }
}

void writeFile(const std::filesystem::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    // Closing flushes what is still buffered, so the check below also catches a write that fails
    // only here, as well as a failed open.
    out.close();
    if (!out) throw std::runtime_error("cannot write screen dump " + path.string());
}

// True colour, as the dumps have always been read, a band of rows at a time:
// small enough to stay in the cache, large enough that each band's own
// codes cost little.
void writePng(const VirtualScreen& screen, const std::filesystem::path& path) {
    constexpr int kBandRows = 32;
    const DisplayMode& mode = screen.mode();
    PngEncoder picture(mode.width, mode.height, PngColours::kRgb, screen.shownPalette());
    for (int first = 0; first < mode.height; first += kBandRows) {
        // The last band may be shorter: 350 rows make ten bands of 32 and one of 30, so finish()
        // finds exactly the rows it needs.
        const int rows = std::min(kBandRows, mode.height - first);
        picture.addRows(rows, [&](std::uint8_t* band, std::size_t stride) {
            screen.readRgbBytes(first, rows, band, stride);
        });
    }
    writeFile(path, picture.finish());
}

[[nodiscard]] std::string dumpText(const VirtualScreen& screen) {
    std::string text;
    for (int row = 1; row <= screen.mode().rows; ++row) {
        for (const char character : screen.rowText(row)) {
            // Bytes from 0x80 up fail whether char is signed (negative) or not (above 0x7E). Each
            // becomes one '?', so columns stay aligned.
            const bool printable = character >= 0x20 && character <= 0x7E;
            text += printable ? character : '?';
        }
        text += '\n';
    }
    return text;
}

[[nodiscard]] std::string dumpJson(const VirtualScreen& screen) {
    const StatusLine& status = screen.status();
    // This calls the timing source, so dumps belong on the logic thread.
    const BufferTimings buffers = status.bufferTimings();
    const auto viewport = screen.viewport();
    const std::string viewportText =
        viewport ? "[" + std::to_string(viewport->x1) + ", " + std::to_string(viewport->y1) + ", " +
                       std::to_string(viewport->x2) + ", " + std::to_string(viewport->y2) + "]"
                 : "null";
    return "{\"mode\": " + std::to_string(screen.mode().number) +
           ", \"cursor\": {\"row\": " + std::to_string(screen.cursor().row) +
           ", \"col\": " + std::to_string(screen.cursor().column) +
           "}, \"background\": " + std::to_string(screen.background()) + ", \"viewport\": " + viewportText +
           ", \"buffers\": [" + timingJson(buffers[0]) + ", " + timingJson(buffers[1]) +
           "], \"title\": " + jsonString(status.title()) + "}\n";
}

}  // namespace

void writeScreenDump(const VirtualScreen& screen, const std::filesystem::path& dir, const std::string& name) {
    requirePlainName(name);
    writePng(screen, dir / (name + ".png"));
    writeFile(dir / (name + ".txt"), dumpText(screen));
    writeFile(dir / (name + ".json"), dumpJson(screen));
}

}  // namespace korvalen
