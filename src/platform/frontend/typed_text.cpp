/*
 * Converts UTF-8 text to the program's one-byte characters in a single pass. typedCharacters lets
 * nextCodePoint advance the position and hands each decoded value to programCharacter; whatever
 * either rejects is dropped and the loop goes on.
 */
#include "platform/frontend/typed_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "platform/screen/code_page_437.h"

namespace korvalen {

// `at` must be below text.size(), as the first byte is read unchecked.
std::optional<char32_t> nextCodePoint(std::string_view text, std::size_t& at) {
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
    // `at` is just past the lead byte here, so after a truncated or broken sequence decoding
    // resumes at the very next byte.
    if (text.size() - at < static_cast<std::size_t>(length)) return std::nullopt;
    for (int i = 0; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + static_cast<std::size_t>(i)]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        // Each following byte adds six bits: C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
        value = (value << 6) | (next & 0x3F);
    }
    at += static_cast<std::size_t>(length);
    if (value < smallest) return std::nullopt;
    return value;
}

std::optional<char> programCharacter(char32_t codePoint) {
    if (codePoint >= 0x20 && codePoint < 0x7F) return static_cast<char>(codePoint);
    // Only the upper half is offered: the lower half's pictures (smileys,
    // arrows) stand in for control characters, which a key must not type.
    const auto upperHalf = kCodePage437.begin() + 0x80;
    const auto found = std::find(upperHalf, kCodePage437.end(), codePoint);
    if (found == kCodePage437.end()) return std::nullopt;
    // The position in the table is the byte itself: é is found 2 places into the upper half and
    // becomes 0x82.
    return static_cast<char>(0x80 + (found - upperHalf));
}

std::string typedCharacters(std::string_view utf8) {
    std::string characters;
    for (std::size_t at = 0; at < utf8.size();) {
        const auto codePoint = nextCodePoint(utf8, at);
        // nextCodePoint has already moved on, so bad input cannot stall the loop.
        if (!codePoint) continue;
        if (const auto c = programCharacter(*codePoint)) characters.push_back(*c);
    }
    return characters;
}

}  // namespace korvalen
