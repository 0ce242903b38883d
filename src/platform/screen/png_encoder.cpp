/*
 * Writes a PNG picture into one string as its rows arrive. The constructor puts down everything up
 * to the start of the IDAT data; then prepareRows hands out a buffer and compressRows passes it to
 * the deflater, in turn, until all rows are in. finish() completes the IDAT chunk around the
 * compressed bytes, which the deflater adds to the same string, and closes the file.
 */
#include "platform/screen/png_encoder.h"

#include <zlib.h>

#include <cstring>
#include <limits>
#include <stdexcept>
#include <string_view>

namespace korvalen {

namespace {

constexpr std::string_view kSignature = "\x89PNG\r\n\x1A\n";
constexpr std::uint8_t kFilterNone = 0;

void putBigEndian(std::string& out, std::uint32_t value) {
    for (const int shift : {24, 16, 8, 0}) out += static_cast<char>((value >> shift) & 0xFFu);
}

// The checksum of a chunk covers its type and its data.
std::uint32_t chunkCrc(const std::string& file, std::size_t typeAt) {
    const auto* bytes = reinterpret_cast<const Bytef*>(file.data() + typeAt);
    return static_cast<std::uint32_t>(crc32(0, bytes, static_cast<uInt>(file.size() - typeAt)));
}

void putChunk(std::string& file, std::string_view type, std::string_view data) {
    putBigEndian(file, static_cast<std::uint32_t>(data.size()));
    // Taken after the length is written, because the checksum leaves the length out. chunkCrc is
    // evaluated before its result is appended, so the checksum does not cover itself.
    const std::size_t typeAt = file.size();
    file += type;
    file += data;
    putBigEndian(file, chunkCrc(file, typeAt));
}

void requireSize(int width, int height) {
    // Both stay below 2^31, and a row of RGB with its filter byte in a size_t.
    constexpr int kLargest = std::numeric_limits<int>::max() / 4;
    if (width < 1 || height < 1 || width > kLargest || height > kLargest) {
        throw std::invalid_argument("a PNG picture cannot be " + std::to_string(width) + " by " +
                                    std::to_string(height));
    }
}

// Everything before the compressed rows: the signature, the header, the
// palette of an indexed picture, and the start of the one IDAT chunk, whose
// length is filled in at the end.
std::string fileStart(int width, int height, PngColours colours,
                      const std::array<std::uint32_t, 16>& palette) {
    requireSize(width, height);
    const bool indexed = colours == PngColours::kIndexed;
    std::string file(kSignature);
    std::string header;
    putBigEndian(header, static_cast<std::uint32_t>(width));
    putBigEndian(header, static_cast<std::uint32_t>(height));
    header += static_cast<char>(indexed ? 4 : 8);  // bits per sample
    header += static_cast<char>(indexed ? 3 : 2);  // colour type: palette, or RGB
    header += std::string(3, '\0');                // deflate, adaptive filtering, no interlace
    putChunk(file, "IHDR", header);
    if (indexed) {
        std::string entries;
        for (const std::uint32_t rgb : palette) {
            for (const int shift : {16, 8, 0}) entries += static_cast<char>((rgb >> shift) & 0xFFu);
        }
        putChunk(file, "PLTE", entries);
    }
    // A placeholder for the IDAT length, unknown until finish() writes over it.
    putBigEndian(file, 0);
    file += "IDAT";
    return file;
}

}  // namespace

// rowBytes_ leaves out the filter byte; an indexed row packs two pixels into a byte, so a width of
// 641 takes 321 bytes, or 1923 in RGB. distance_ is the bytes per pixel, at least 1. idatStart_
// marks the length field, 8 bytes before the end of the file start: 4 of length and 4 of type. It
// and deflater_ use file_, which must therefore be initialised before them.
PngEncoder::PngEncoder(int width, int height, PngColours colours,
                       const std::array<std::uint32_t, 16>& palette)
    : height_(height),
      rowBytes_(colours == PngColours::kIndexed ? (static_cast<std::size_t>(width) + 1) / 2
                                                : static_cast<std::size_t>(width) * 3),
      distance_(colours == PngColours::kIndexed ? 1 : 3),
      file_(fileStart(width, height, colours, palette)),
      idatStart_(file_.size() - 8),
      deflater_(distance_, file_) {}

// The block holds distance_ bytes of history, then the rows, each led by its filter byte. The
// pointer returned is to the first row's pixels, and the next row's lie rowBytes_ + 1 further on.
// Two indexed rows 640 wide need 1 + 2 * 321 = 643 bytes.
std::uint8_t* PngEncoder::prepareRows(int count) {
    if (count < 0 || count > height_ - rowsAdded_) throw std::logic_error("more rows than the picture has");
    const auto history = static_cast<std::size_t>(distance_);
    const std::size_t needed = history + static_cast<std::size_t>(count) * (rowBytes_ + 1);
    if (needed > blockCapacity_) {
        auto larger = std::make_unique_for_overwrite<std::uint8_t[]>(needed);
        // Only the history moves to the larger block; the old rows have already been compressed.
        // Pointers from an earlier call are no longer valid after this.
        if (block_) std::memcpy(larger.get(), block_.get(), history);
        block_ = std::move(larger);
        blockCapacity_ = needed;
    }
    std::uint8_t* row = block_.get() + history;
    for (int r = 0; r < count; ++r, row += rowBytes_ + 1) *row = kFilterNone;
    return block_.get() + history + 1;
}

// Takes the rows last prepared, so `count` must not exceed the count given to prepareRows. The end
// of the data is then kept in front of the block as history for the next rows.
void PngEncoder::compressRows(int count) {
    const auto history = static_cast<std::size_t>(distance_);
    const std::size_t size = static_cast<std::size_t>(count) * (rowBytes_ + 1);
    deflater_.compress(block_.get() + history, size);
    // The last bytes given, which may reach back into the history itself.
    std::memmove(block_.get(), block_.get() + size, history);
    rowsAdded_ += count;
}

std::string PngEncoder::finish() {
    if (rowsAdded_ != height_) throw std::logic_error("a PNG picture finished before its last row");
    deflater_.finish();
    // The deflater has to be finished first, since its last output counts too; the 8 bytes taken
    // off are the chunk's length and type.
    const std::size_t dataSize = file_.size() - idatStart_ - 8;
    for (int byte = 0; byte < 4; ++byte) {
        file_[idatStart_ + static_cast<std::size_t>(byte)] =
            static_cast<char>((dataSize >> (24 - 8 * byte)) & 0xFFu);
    }
    // The checksum starts at the type, 4 bytes past the length field, and needs the complete data.
    putBigEndian(file_, chunkCrc(file_, idatStart_ + 4));
    putChunk(file_, "IEND", {});
    // The string is moved out, so the encoder is spent after this call.
    return std::move(file_);
}

}  // namespace korvalen
