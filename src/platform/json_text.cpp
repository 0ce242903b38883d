/*
 * Builds the quoted JSON string in one pass, one UTF-8 sequence at a time, escaping it or copying
 * it whole.
 */
#include "platform/json_text.h"

#include <cstdio>

#include "platform/terminal_text.h"

namespace korvalen {

namespace {

void appendUnicodeEscape(std::string& out, unsigned codePoint) {
    // Holds the six characters and the terminator; a code point above 0xFFFF would need a
    // surrogate pair instead.
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\u%04x", codePoint);
    out += escaped;
}

}  // namespace

std::string jsonString(std::string_view text) {
    std::string quoted = "\"";
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8SequenceLength(text, at);
        const auto lead = static_cast<unsigned char>(text[at]);
        if (length == 0) {
            appendUnicodeEscape(quoted, 0xFFFD);  // the replacement character: JSON is Unicode
            ++at;
            continue;
        }
        if (lead == '"' || lead == '\\') {
            quoted += '\\';
            quoted += text[at];
        } else if (isControlCharacter(text, at)) {
            appendUnicodeEscape(quoted, length == 1 ? lead : static_cast<unsigned char>(text[at + 1]));
        } else {
            quoted.append(text.substr(at, length));
        }
        at += length;
    }
    return quoted + "\"";
}

}  // namespace korvalen
