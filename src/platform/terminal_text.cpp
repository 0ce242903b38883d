/*
 * Replaces control characters and bytes that are not UTF-8 with \xNN and copies the rest
 * unchanged. terminalText walks the text by the lengths utf8SequenceLength returns; at a 0 it
 * escapes one byte and tries again at the next. isControlCharacter is asked only once the length
 * is known to be nonzero, since it looks at no more than two bytes and doesn't validate the
 * sequence itself.
 */
#include "platform/terminal_text.h"

#include <cstdio>

namespace korvalen {

namespace {

[[nodiscard]] bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

[[nodiscard]] unsigned char byteAt(std::string_view text, std::size_t at) {
    return static_cast<unsigned char>(text[at]);
}

void appendHexEscape(std::string& out, unsigned char byte) {
    // Backslash, x, two digits and the closing NUL.
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
    out += escaped;
}

}  // namespace

std::size_t utf8SequenceLength(std::string_view text, std::size_t at) {
    const unsigned char lead = byteAt(text, at);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    // The range the second byte must lie in: it rules out overlong forms,
    // the surrogates and code points beyond U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        // Continuation bytes, C0, C1 and F5 upwards start no sequence.
        return 0;
    }
    // Must precede the reads below, as byteAt checks no bounds: E2 82 at the end of the text needs
    // three bytes and gives 0.
    if (at + length > text.size()) return 0;
    const unsigned char second = byteAt(text, at + 1);
    if (second < low || second > high) return 0;
    for (std::size_t next = at + 2; next < at + length; ++next) {
        if (!isContinuation(byteAt(text, next))) return 0;
    }
    return length;
}

bool isControlCharacter(std::string_view text, std::size_t at) {
    const unsigned char lead = byteAt(text, at);
    if (lead < 0x20 || lead == 0x7F) return true;
    // U+0080..U+009F: C2 80..C2 9F.
    return lead == 0xC2 && at + 1 < text.size() && byteAt(text, at + 1) <= 0x9F;
}

std::string terminalText(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8SequenceLength(text, at);
        if (length == 0) {
            appendHexEscape(shown, byteAt(text, at));
            // One byte only, so that a character after a broken sequence survives: E2 82 41 comes
            // out as \xE2\x82A.
            ++at;
            continue;
        }
        if (isControlCharacter(text, at)) {
            for (std::size_t byte = at; byte < at + length; ++byte)
                appendHexEscape(shown, byteAt(text, byte));
        } else {
            shown.append(text.substr(at, length));
        }
        at += length;
    }
    return shown;
}

}  // namespace korvalen
