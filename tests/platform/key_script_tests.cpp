/*
 * Checks how a script of key presses written as text is parsed into steps. Characters and named
 * keys gather in one step until a token such as {idle} or {samples 12800} ends it, and each such
 * token is a step of its own. A malformed script raises invalid_argument.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/frontend/key_script.h"

namespace korvalen {
namespace {

TEST(KeyScript, CharactersNamedKeysAndTokens) {
    // The letters a and b, the doubled brace that stands for one, Enter and Up make the five keys
    // of step 0. Break joins F12 in the last step because it is kept as a key, not as a token.
    const auto steps = parseKeyScript("ab{{{Enter}{Up}{samples 12800}x{idle}{shot page1}{F12}{Break}");
    ASSERT_EQ(steps.size(), 6u);
    EXPECT_EQ(steps[0].kind, ScriptStep::Kind::kKeys);
    ASSERT_EQ(steps[0].keys.size(), 5u);
    EXPECT_EQ(steps[0].keys[0], Key::character('a'));
    EXPECT_EQ(steps[0].keys[2], Key::character('{'));
    EXPECT_EQ(steps[0].keys[3], Key::character('\r'));
    EXPECT_EQ(steps[0].keys[4], Key::extended(72));
    EXPECT_EQ(steps[1].kind, ScriptStep::Kind::kSamples);
    EXPECT_EQ(steps[1].samples, 12800u);
    EXPECT_EQ(steps[2].keys, std::vector<Key>{Key::character('x')});
    EXPECT_EQ(steps[3].kind, ScriptStep::Kind::kIdle);
    EXPECT_EQ(steps[4].kind, ScriptStep::Kind::kShot);
    EXPECT_EQ(steps[4].name, "page1");
    ASSERT_EQ(steps[5].keys.size(), 2u);
    EXPECT_EQ(steps[5].keys[0], Key::extended(134));
    EXPECT_EQ(steps[5].keys[1], kScriptBreak);
}

TEST(KeyScript, ExtendedKeyCodes) {
    struct Case {
        const char* script;
        std::uint8_t scanCode;
    };
    // F1 to F10 run from 59 to 68, but F11 does not follow on: it is 133.
    const Case cases[] = {{"{Down}", 80},       {"{Left}", 75},        {"{Right}", 77},    {"{Home}", 71},
                          {"{End}", 79},        {"{PgUp}", 73},        {"{PgDn}", 81},     {"{Insert}", 82},
                          {"{Delete}", 83},     {"{F1}", 59},          {"{F10}", 68},      {"{F11}", 133},
                          {"{Ctrl+Left}", 115}, {"{Ctrl+Right}", 116}, {"{Ctrl+End}", 117}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const auto steps = parseKeyScript(c.script);
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_EQ(steps[0].keys.at(0), Key::extended(c.scanCode));
    }
}

// As the window types them: code page 437, and nothing for what it lacks.
TEST(KeyScript, CharactersBeyondAsciiAreTypedInCodePage437) {
    // Seven UTF-8 characters go in and five keys come out: the euro sign and the emoji have no
    // place in the code page and are dropped without an error.
    const auto steps = parseKeyScript("\xC3\xA9\xC2\xB0\xE2\x82\xAC\xCE\xB1\xF0\x9F\x98\x80\xC3\x9F!");
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].keys,
              (std::vector<Key>{Key::character('\x82'), Key::character('\xF8'), Key::character('\xE0'),
                                Key::character('\xE1'), Key::character('!')}));
}

TEST(KeyScript, MalformedScriptsAreRefused) {
    // The last three are not valid UTF-8: a continuation byte on its own, a character cut short,
    // and an overlong form of the slash.
    for (const char* script : {"{Enter", "{Nope}", "{samples}", "{samples -1}", "{samples 1x}", "{shot }",
                               "{shot ../x}", "{shot a/b}", "\x82", "A\xC3", "\xC0\xAF"}) {
        SCOPED_TRACE(script);
        EXPECT_THROW((void)parseKeyScript(script), std::invalid_argument);
    }
}

}  // namespace
}  // namespace korvalen
