// The PNG encoder on pictures of any size and pixels, in either layout and
// given in bands of any height: every file must be whole (each chunk's
// checksum right) and its compressed rows must inflate, checksum and all, to
// exactly the rows that were given.

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_input.h"
#include "platform/screen/png_encoder.h"

namespace {

using namespace korvalen;
using fuzzing::FuzzInput;
using fuzzing::require;

std::uint32_t bigEndian(std::string_view bytes, std::size_t at) {
    return std::uint32_t{static_cast<unsigned char>(bytes[at])} << 24 |
           std::uint32_t{static_cast<unsigned char>(bytes[at + 1])} << 16 |
           std::uint32_t{static_cast<unsigned char>(bytes[at + 2])} << 8 |
           static_cast<unsigned char>(bytes[at + 3]);
}

// The IDAT chunks' data, after checking the signature, every chunk's CRC and the IEND at the end.
std::string compressedRows(std::string_view file) {
    require(file.substr(0, 8) == "\x89PNG\r\n\x1A\n");
    std::string data;
    std::size_t at = 8;
    std::string_view type;
    while (type != "IEND") {
        require(at + 12 <= file.size());
        const std::uint32_t length = bigEndian(file, at);
        require(at + 12 + length <= file.size());
        type = file.substr(at + 4, 4);
        const auto* checked = reinterpret_cast<const Bytef*>(file.data() + at + 4);
        require(crc32(0, checked, length + 4) == bigEndian(file, at + 8 + length));
        if (type == "IDAT") data += file.substr(at + 8, length);
        at += 12 + length;
    }
    require(at == file.size());
    return data;
}

}  // namespace

// Input: the width's two bytes, the layout, the band height, then the rows' bytes, repeated to fill them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const int width = 1 + input.value<std::uint16_t>() % 700;
    const PngColours colours = input.byte() % 2 == 0 ? PngColours::kIndexed : PngColours::kRgb;
    const int band = 1 + input.byte() % 40;
    const std::string_view pixels = input.rest();
    const std::size_t rowBytes = colours == PngColours::kRgb ? static_cast<std::size_t>(width) * 3
                                                             : (static_cast<std::size_t>(width) + 1) / 2;
    const int height = 1 + static_cast<int>(std::min<std::size_t>(pixels.size() / rowBytes, 60));

    std::vector<std::uint8_t> rows;  // as the file holds them, each after its filter byte of 0
    PngEncoder encoder(width, height, colours, {});
    for (int first = 0; first < height; first += band) {
        const int count = std::min(band, height - first);
        encoder.addRows(count, [&](std::uint8_t* out, std::size_t stride) {
            for (int r = 0; r < count; ++r) {
                rows.push_back(0);
                for (std::size_t x = 0; x < rowBytes; ++x) {
                    const std::size_t at = static_cast<std::size_t>(first + r) * rowBytes + x;
                    const auto byte = pixels.empty() ? std::uint8_t{0}
                                                     : static_cast<std::uint8_t>(pixels[at % pixels.size()]);
                    out[static_cast<std::size_t>(r) * stride + x] = byte;
                    rows.push_back(byte);
                }
            }
        });
    }
    const std::string compressed = compressedRows(encoder.finish());
    std::vector<std::uint8_t> inflated(rows.size() + 1);
    uLongf inflatedSize = static_cast<uLongf>(inflated.size());
    require(uncompress(inflated.data(), &inflatedSize, reinterpret_cast<const Bytef*>(compressed.data()),
                       static_cast<uLong>(compressed.size())) == Z_OK);
    inflated.resize(inflatedSize);
    require(inflated == rows);
    return 0;
}
