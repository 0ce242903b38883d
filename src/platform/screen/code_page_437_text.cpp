/*
 * Looks up each byte in kCodePage437 and appends the code point found as UTF-8, so the result can
 * be longer than the input.
 */
#include "platform/screen/code_page_437_text.h"

#include "platform/screen/code_page_437.h"

namespace korvalen {

namespace {

// Three bytes is the longest form written, so points must stay below 0x10000: 0x2588 becomes E2 96
// 88.
void appendUtf8(std::string& out, char32_t point) {
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

}  // namespace

std::string utf8FromCodePage437(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) appendUtf8(out, kCodePage437[static_cast<unsigned char>(c)]);
    return out;
}

}  // namespace korvalen
