/*
 * Assembles a zip archive in one growing string. Each add() appends a local header, the name and
 * the data, and remembers the entry; finish() then writes the central directory from those
 * entries, followed by the end record that tells readers where the directory lies. Sizes and
 * offsets are 32-bit fields and the entry count is 16-bit, so contents have to stay within those
 * limits.
 */
#include "export/zip_archive.h"

#include <zlib.h>

#include "export/export_error.h"

namespace korvalen {

namespace {

// Written low byte first, these signatures begin with the letters PK.
constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::uint32_t kCentralHeader = 0x02014b50;
constexpr std::uint32_t kEndOfDirectory = 0x06054b50;
constexpr std::uint16_t kVersion = 20;  // 2.0: deflate
constexpr std::uint16_t kDosTime = 0;
// The year since 1980 starts at bit 9, the month at bit 5 and the day at bit 0, which makes 33
// here. With a fixed date and time, the clock has no influence on the archive's bytes.
constexpr std::uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;  // 1980-01-01

// Zip fields are little-endian whatever the host: 0x0314 is appended as 14 03. Bits above the low
// 16 are dropped.
void put16(std::string& out, std::uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void put32(std::string& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

[[nodiscard]] std::string rawDeflate(std::string_view bytes) {
    z_stream stream{};
    // Negative window bits ask zlib for a bare deflate stream; a zip member must not carry the
    // zlib header and checksum.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw ExportError("cannot build the session zip: zlib does not start");
    }
    // deflateBound gives room for the worst case, so a single deflate call with Z_FINISH can take
    // all the input, and any result but Z_STREAM_END is a failure.
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
    // zlib's input pointer is not const by default, but deflate only reads through it.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    // The stream is released before the result is tested, so the throw below does not leak it.
    deflateEnd(&stream);
    if (result != Z_STREAM_END) throw ExportError("cannot build the session zip: deflate failed");
    return out;
}

}  // namespace

// The fields that the local header and the central directory both hold, in the same order.
void ZipArchive::putEntryFields(std::string& out, const Entry& entry) {
    put16(out, static_cast<std::uint16_t>(entry.method));
    put16(out, kDosTime);
    put16(out, kDosDate);
    put32(out, entry.crc);
    put32(out, entry.storedSize);
    put32(out, entry.size);
    put16(out, static_cast<std::uint32_t>(entry.name.size()));
}

void ZipArchive::add(std::string_view name, std::string_view bytes, Method method) {
    Entry entry;
    entry.name = name;
    entry.method = method;
    entry.size = static_cast<std::uint32_t>(bytes.size());
    // The CRC and the size describe the original bytes, even when the member is stored compressed.
    entry.crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
    // Taken before anything is appended, so it points at this entry's local header; the central
    // directory repeats it.
    entry.offset = static_cast<std::uint32_t>(bytes_.size());
    // Compression comes before the first append, so if it throws, the archive is still as it was.
    const std::string stored = method == Method::kDeflate ? rawDeflate(bytes) : std::string(bytes);
    entry.storedSize = static_cast<std::uint32_t>(stored.size());

    put32(bytes_, kLocalHeader);
    put16(bytes_, kVersion);
    put16(bytes_, 0);  // flags: sizes and CRC are in this header
    putEntryFields(bytes_, entry);
    put16(bytes_, 0);  // no extra field
    bytes_ += entry.name;
    bytes_ += stored;
    entries_.push_back(std::move(entry));
}

std::string ZipArchive::finish() {
    const auto directoryStart = static_cast<std::uint32_t>(bytes_.size());
    for (const Entry& entry : entries_) {
        put32(bytes_, kCentralHeader);
        put16(bytes_, kVersion);  // made by: MS-DOS attributes, version 2.0
        put16(bytes_, kVersion);
        put16(bytes_, 0);
        putEntryFields(bytes_, entry);
        put16(bytes_, 0);  // extra field
        put16(bytes_, 0);  // comment
        put16(bytes_, 0);  // disk
        put16(bytes_, 0);  // internal attributes
        put32(bytes_, 0);  // external attributes
        put32(bytes_, entry.offset);
        bytes_ += entry.name;
    }
    // Measured after the loop, so it covers the directory entries alone, not the end record that
    // follows.
    const auto directorySize = static_cast<std::uint32_t>(bytes_.size()) - directoryStart;
    put32(bytes_, kEndOfDirectory);
    put16(bytes_, 0);  // this disk
    put16(bytes_, 0);  // the directory's disk
    // The count appears twice: entries on this disk and entries in all, equal in a single-disk
    // archive.
    put16(bytes_, static_cast<std::uint32_t>(entries_.size()));
    put16(bytes_, static_cast<std::uint32_t>(entries_.size()));
    put32(bytes_, directorySize);
    put32(bytes_, directoryStart);
    put16(bytes_, 0);  // comment
    entries_.clear();
    // A member is not moved out on return by itself; the explicit move saves copying the whole
    // archive.
    return std::move(bytes_);
}

}  // namespace korvalen
