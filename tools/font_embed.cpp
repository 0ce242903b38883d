// Build-time tool: turns two PSF1 console fonts (8x14 and 8x16) from Debian's
// console-setup-linux into a C++ source file holding their glyphs in code page
// 437 order, so that the virtual screen draws text exactly like a PC adapter.
//
//   font_embed FONT14.psf.gz FONT16.psf.gz OUTPUT.cpp
//
// The fonts carry a Unicode table; each of the 256 CP437 codes is looked up
// through the Unicode character it stands for.

#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Unicode code points of the 256 characters of code page 437, including the
// graphic symbols that the PC shows for the control codes 01h..1Fh and 7Fh.
constexpr std::array<char32_t, 256> kCp437 = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640,
    0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191, 0x2193,
    0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026,
    0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F, 0x0030, 0x0031, 0x0032, 0x0033,
    0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F, 0x0040,
    0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047, 0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D,
    0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A,
    0x005B, 0x005C, 0x005D, 0x005E, 0x005F, 0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074,
    0x0075, 0x0076, 0x0077, 0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC,
    0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4,
    0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF,
    0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561,
    0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C,
    0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584,
    0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398,
    0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7,
    0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Returns the whole unpacked file. gzread also passes through files that are not compressed, so a
// plain .psf works as well.
std::vector<std::uint8_t> readGzip(const std::string& path) {
    gzFile file = gzopen(path.c_str(), "rb");
    if (file == nullptr) throw std::runtime_error("cannot open " + path);
    std::vector<std::uint8_t> data;
    std::array<std::uint8_t, 4096> chunk{};
    int got = 0;
    while ((got = gzread(file, chunk.data(), static_cast<unsigned>(chunk.size()))) > 0) {
        data.insert(data.end(), chunk.begin(), chunk.begin() + got);
    }
    // Closes before looking at `got`, so the file is released on a read error too. The loop ends
    // with 0 at the end of the data and a negative value on an error.
    gzclose(file);
    if (got < 0) throw std::runtime_error("cannot read " + path);
    return data;
}

// Returns 256 glyphs of `height` rows each, in CP437 order.
std::vector<std::uint8_t> cp437Glyphs(const std::string& path, unsigned height) {
    const auto data = readGzip(path);
    // The size test comes first and guards the header bytes read here and below.
    if (data.size() < 4 || data[0] != 0x36 || data[1] != 0x04) throw std::runtime_error(path + ": not a PSF1 font");
    // Bit 0 of the mode byte doubles the glyph count, and bit 1 says that a Unicode table follows
    // the bitmaps.
    const unsigned glyphCount = (data[2] & 0x01) != 0 ? 512 : 256;
    const bool hasTable = (data[2] & 0x02) != 0;
    if (data[3] != height) throw std::runtime_error(path + ": unexpected glyph height");
    // A row is one byte, as glyphs are 8 pixels wide. 256 glyphs of 14 rows take 3584 bytes, so
    // after the 4-byte header the table starts at offset 3588.
    const std::size_t glyphBytes = std::size_t{glyphCount} * height;
    if (!hasTable || data.size() < 4 + glyphBytes) throw std::runtime_error(path + ": no Unicode table");

    std::map<char32_t, unsigned> glyphOf;
    std::size_t pos = 4 + glyphBytes;
    // The table has one list per glyph, in glyph order, each closed by FFFFh; a table that ends
    // early leaves the remaining glyphs without characters.
    for (unsigned glyph = 0; glyph < glyphCount && pos + 1 < data.size(); ++glyph) {
        // After FFFEh a list holds sequences of several characters that share the glyph. They are
        // no single-character match, so the rest of the list is read but not entered.
        bool inSequence = false;
        while (pos + 1 < data.size()) {
            // Values are stored low byte first: 41h 00h is 0041h, the letter A.
            const unsigned value = data[pos] | (data[pos + 1] << 8);
            pos += 2;
            if (value == 0xFFFF) break;
            if (value == 0xFFFE) inSequence = true;
            // emplace keeps the first glyph found for a character; later duplicates change
            // nothing.
            if (!inSequence) glyphOf.emplace(static_cast<char32_t>(value), glyph);
        }
    }

    std::vector<std::uint8_t> out(256 * height, 0);
    for (unsigned code = 1; code < 256; ++code) {
        auto found = glyphOf.find(kCp437[code]);
        // A character the font lacks is drawn as a question mark; if that is missing too, the cell
        // keeps the zeros it was filled with.
        if (found == glyphOf.end()) found = glyphOf.find(U'?');
        if (found == glyphOf.end()) continue;
        // With 16 rows, glyph 65 starts at 4 + 65 * 16 = 1044. The glyph number comes from the
        // font's own order, while the place in `out` follows the CP437 code.
        const auto* glyph = &data[4 + std::size_t{found->second} * height];
        std::copy(glyph, glyph + height, out.begin() + code * height);
    }
    return out;  // code 0 stays blank, as on the PC
}

// The extern declaration has to come first: a const object at namespace scope is otherwise local
// to its source file, and other files could not link to the table.
void emit(std::ofstream& out, const char* name, const std::vector<std::uint8_t>& glyphs) {
    out << "extern const std::array<std::uint8_t, " << glyphs.size() << "> " << name << ";\n";
    out << "const std::array<std::uint8_t, " << glyphs.size() << "> " << name << " = {";
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        // Sixteen values go on a line. The cast makes the stream print a number; a uint8_t would
        // come out as a raw character.
        out << (i % 16 == 0 ? "\n    " : " ") << static_cast<unsigned>(glyphs[i]) << ',';
    }
    out << "\n};\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: font_embed FONT14.psf.gz FONT16.psf.gz OUTPUT.cpp\n");
        return 2;
    }
    try {
        // Both fonts are converted before the output is opened, so a bad font leaves an existing
        // output file as it was.
        const auto glyphs14 = cp437Glyphs(argv[1], 14);
        const auto glyphs16 = cp437Glyphs(argv[2], 16);
        std::ofstream out(argv[3]);
        out << "// Generated by tools/font_embed.cpp from " << argv[1] << " and " << argv[2] << ".\n";
        out << "#include <array>\n#include <cstdint>\n\nnamespace korvalen::screen {\n\n";
        emit(out, "kFont8x14", glyphs14);
        emit(out, "kFont8x16", glyphs16);
        out << "\n}  // namespace korvalen::screen\n";
        // Stream errors stick, so one test here notices a failed open as well as a failed write
        // before it.
        if (!out) throw std::runtime_error(std::string("cannot write ") + argv[3]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "font_embed: %s\n", e.what());
        return 1;
    }
    return 0;
}
