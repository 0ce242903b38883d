#pragma once
// Pictures of the 16-colour screen as PNG files, written row block by row
// block as the screen gives them, so that a tall picture of many pages never
// sits in memory whole before it is compressed. The rows are stored without
// filtering and compressed as runs (see run_deflater.h): a trace page is
// mostly long runs of one colour. A picture is written either with its palette
// and two pixels a byte, or, where a reader expects true colour, as 8-bit RGB;
// the pixels read back the same either way.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/screen/run_deflater.h"

namespace korvalen {

enum class PngColours {
    kIndexed,  // 4-bit palette indices, two a byte with the first in the high half, and the palette
    kRgb,      // three bytes a pixel: red, green, blue
};

class PngEncoder {
public:
    // `palette` (0xRRGGBB) goes into the file of an indexed picture. Throws
    // std::invalid_argument for a size a PNG file cannot have.
    PngEncoder(int width, int height, PngColours colours, const std::array<std::uint32_t, 16>& palette);
    PngEncoder(const PngEncoder&) = delete;
    PngEncoder& operator=(const PngEncoder&) = delete;

    // The bytes of one row of pixels, as `colours` lays them out.
    [[nodiscard]] std::size_t rowBytes() const { return rowBytes_; }

    // The next `count` rows: fill(first, stride) writes rowBytes() bytes of
    // each, row r at first + r * stride, and they are compressed at once.
    template <class Fill>
    void addRows(int count, Fill fill) {
        std::uint8_t* first = prepareRows(count);
        fill(first, rowBytes_ + 1);
        compressRows(count);
    }

    // The whole file. Throws std::logic_error unless every row has been added.
    [[nodiscard]] std::string finish();

private:
    std::uint8_t* prepareRows(int count);
    void compressRows(int count);

    int height_;
    int rowsAdded_ = 0;
    std::size_t rowBytes_;
    int distance_;  // of the repeats the runs are made of: one byte, or one RGB pixel
    std::string file_;
    std::size_t idatStart_ = 0;
    RunDeflater deflater_;
    // The rows being added, each after its filter byte, behind the last
    // `distance_` bytes of the rows before, which the runs reach back into.
    std::unique_ptr<std::uint8_t[]> block_;
    std::size_t blockCapacity_ = 0;
};

}  // namespace korvalen
