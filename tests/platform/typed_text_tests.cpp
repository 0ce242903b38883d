/*
 * Checks the conversion of typed UTF-8 text to code page 437 bytes, one table row for each kind of
 * input. Characters without an equivalent and malformed bytes are dropped, and the good characters
 * around them stay.
 */
#include <gtest/gtest.h>

#include "platform/frontend/typed_text.h"

namespace korvalen {
namespace {

TEST(TypedText, AsciiStaysAndOtherCharactersBecomeCodePage437OrAreLeftOut) {
    struct Case {
        const char* name;
        std::string utf8;
        std::string expected;
    };
    // For example é becomes 0x82, and in "x\x80y\xFFz\xC3" only the three letters remain. The
    // literal "\xC3" "A" is split because a hex escape would otherwise take the A as a further
    // digit.
    const Case cases[] = {
        {"printable ASCII", "Q q~ 7", "Q q~ 7"},
        {"Latin-1 letters", "\u00E9\u00C4\u00DF\u00F1", "\x82\x8E\xE1\xA4"},
        {"signs", "\u00B0\u00B1\u00A3\u00B5", "\xF8\xF1\x9C\xE6"},
        {"box drawing and Greek", "\u2591\u2550\u03C0", "\xB0\xCD\xE3"},
        {"no-break space, the last byte", "\u00A0", "\xFF"},
        {"no equivalent: euro sign, CJK, emoji", "a\u20AC\u6F22\U0001F600b", "ab"},
        {"section sign: only a picture of a control character", "\u00A7", ""},
        {"control characters and DEL", "\x01\r\x7F", ""},
        {"broken UTF-8: stray continuation, bad lead, cut short", "x\x80y\xFFz\xC3", "xyz"},
        {"broken UTF-8: lead without its continuation",
         "\xC3"
         "A",
         "A"},
        {"overlong encoding of A", "\xC1\x81", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(typedCharacters(c.utf8), c.expected);
    }
}

}  // namespace
}  // namespace korvalen
