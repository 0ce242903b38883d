#include "platform/frontend/typed_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace korvalen {

namespace {

// Unicode code points of code page 437's upper half, bytes 0x80..0xFF. The
// lower half's pictures (smileys, arrows) stand in for control characters,
// which a key must not type, so they are not offered.
constexpr std::array<char32_t, 128> kUpperHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Decodes the code point at `at` and moves past it; nullopt (having skipped
// one byte) where the bytes are not valid UTF-8.
[[nodiscard]] std::optional<char32_t> nextCodePoint(std::string_view text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at++]);
    if (lead < 0x80) return lead;
    int length = 0;
    char32_t value = 0;
    char32_t smallest = 0;  // below it the sequence is an overlong form of a shorter one
    if ((lead & 0xE0) == 0xC0) {
        length = 1;
        value = lead & 0x1F;
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 2;
        value = lead & 0x0F;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 3;
        value = lead & 0x07;
        smallest = 0x10000;
    } else {
        return std::nullopt;
    }
    if (text.size() - at < static_cast<std::size_t>(length)) return std::nullopt;
    for (int i = 0; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + static_cast<std::size_t>(i)]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        value = (value << 6) | (next & 0x3F);
    }
    at += static_cast<std::size_t>(length);
    if (value < smallest) return std::nullopt;
    return value;
}

[[nodiscard]] std::optional<char> programCharacter(char32_t codePoint) {
    if (codePoint >= 0x20 && codePoint < 0x7F) return static_cast<char>(codePoint);
    const auto* found = std::find(kUpperHalf.begin(), kUpperHalf.end(), codePoint);
    if (found == kUpperHalf.end()) return std::nullopt;
    return static_cast<char>(0x80 + (found - kUpperHalf.begin()));
}

}  // namespace

std::string typedCharacters(std::string_view utf8) {
    std::string characters;
    for (std::size_t at = 0; at < utf8.size();) {
        const auto codePoint = nextCodePoint(utf8, at);
        if (!codePoint) continue;
        if (const auto c = programCharacter(*codePoint)) characters.push_back(*c);
    }
    return characters;
}

}  // namespace korvalen
