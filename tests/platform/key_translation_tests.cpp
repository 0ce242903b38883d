/*
 * Checks how a key press on the host is translated into what a PC keyboard would have typed. A
 * press ends as a key, a break, a full screen toggle or nothing, and a separate flag says whether
 * text input may still supply a character for it. The tables are divided along these outcomes, so
 * that each checks both the effect and what must not come with it. Presses are built from a short
 * list of modifier names, which keeps a row to one line.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/frontend/key_translation.h"

namespace korvalen {
namespace {

// `held` names the modifiers, such as "ctrl+shift"; "altgr" is the right Alt.
KeyPress press(HostKey key, std::string_view held = "", char letter = '\0') {
    KeyPress p;
    p.key = key;
    p.letter = letter;
    // Each round takes one name off the front. With "ctrl+shift" the first round reads ctrl and
    // leaves shift; the second finds no plus, reads the rest and leaves an empty view, which ends
    // the loop. An empty list sets no modifier at all.
    while (!held.empty()) {
        const auto plus = held.find('+');
        const std::string_view name = held.substr(0, plus);
        // The case without a plus has to be handled apart: npos + 1 wraps round to 0, so substr
        // would hand back the same text and the loop would never end.
        held = plus == std::string_view::npos ? std::string_view{} : held.substr(plus + 1);
        if (name == "shift") {
            p.shift = true;
        } else if (name == "ctrl") {
            p.ctrl = true;
        } else if (name == "alt") {
            p.leftAlt = true;
        } else if (name == "altgr") {
            p.rightAlt = true;
        } else if (name == "numlock") {
            p.numLock = true;
        } else if (name == "repeat") {
            p.repeat = true;
        } else {
            // A misspelt modifier would otherwise test the bare key unnoticed. This marks the test
            // as failed but lets it run on.
            ADD_FAILURE() << "unknown modifier " << name;
        }
    }
    return p;
}

// Gives both sides of a comparison a readable form, so that a failure shows the code of the key.
// Up reads as "0;72", Enter as "char 13".
std::string describe(const Key& key) {
    if (key.empty()) return "(none)";
    if (key.isExtended()) return "0;" + std::to_string(key.scanCode());
    // Without the cast, characters above 127 would print as negative numbers where char is signed.
    return "char " + std::to_string(static_cast<unsigned char>(key.ch()));
}

TEST(KeyTranslation, KeysTypeWhatThePcKeyboardTyped) {
    struct Case {
        const char* name;
        KeyPress press;
        Key key;
    };
    // Function keys change their code with the modifier. F1 is 59 alone, 84 with Shift and 104
    // with Alt; Ctrl+F10 is 103, just below the Alt block. When Ctrl and Alt are both held, Alt
    // decides. A letter with Ctrl becomes its place in the alphabet, so z gives 26, with or
    // without Shift. On the keypad Shift reverses Num Lock: Shift+7 with Num Lock on is Home, 71.
    const Case cases[] = {
        {"Enter", press(HostKey::kEnter), Key::character(ctl::kEnter)},
        {"Shift+Enter", press(HostKey::kEnter, "shift"), Key::character(ctl::kEnter)},
        {"Esc", press(HostKey::kEscape), Key::character(ctl::kEsc)},
        {"Backspace", press(HostKey::kBackspace), Key::character(ctl::kBackspace)},
        {"Tab", press(HostKey::kTab), Key::character(ctl::kTab)},
        {"Shift+Tab", press(HostKey::kTab, "shift"), Key::extended(15)},
        {"Up", press(HostKey::kUp), Key::extended(72)},
        {"Down", press(HostKey::kDown), Key::extended(80)},
        {"Left", press(HostKey::kLeft), Key::extended(75)},
        {"Right", press(HostKey::kRight), Key::extended(77)},
        {"Home", press(HostKey::kHome), Key::extended(71)},
        {"End", press(HostKey::kEnd), Key::extended(79)},
        {"PgUp", press(HostKey::kPageUp), Key::extended(73)},
        {"PgDn", press(HostKey::kPageDown), Key::extended(81)},
        {"Insert", press(HostKey::kInsert), Key::extended(82)},
        {"Delete", press(HostKey::kDelete), Key::extended(83)},
        {"Shift+Up keeps Up", press(HostKey::kUp, "shift"), Key::extended(72)},
        {"Ctrl+Left", press(HostKey::kLeft, "ctrl"), Key::extended(115)},
        {"Ctrl+Right", press(HostKey::kRight, "ctrl"), Key::extended(116)},
        {"Ctrl+End", press(HostKey::kEnd, "ctrl"), Key::extended(117)},
        {"Ctrl+Home", press(HostKey::kHome, "ctrl"), Key::extended(119)},
        {"Alt+Up", press(HostKey::kUp, "alt"), Key::extended(152)},
        {"F1", press(HostKey::kF1), Key::extended(59)},
        {"F10", press(HostKey::kF10), Key::extended(68)},
        {"F11", press(HostKey::kF11), Key::extended(133)},
        {"F12", press(HostKey::kF12), Key::extended(134)},
        {"Shift+F1", press(HostKey::kF1, "shift"), Key::extended(84)},
        {"Ctrl+F10", press(HostKey::kF10, "ctrl"), Key::extended(103)},
        {"Alt+F1", press(HostKey::kF1, "alt"), Key::extended(104)},
        {"Ctrl+Alt+F2 is Alt+F2", press(HostKey::kF2, "ctrl+alt"), Key::extended(105)},
        {"Shift+F12", press(HostKey::kF12, "shift"), Key::extended(136)},
        {"Alt+F11", press(HostKey::kF11, "alt"), Key::extended(139)},
        {"Ctrl+A", press(HostKey::kLetter, "ctrl", 'a'), Key::character('\x01')},
        {"Ctrl+C", press(HostKey::kLetter, "ctrl", 'c'), Key::character(ctl::kCtrlC)},
        {"Ctrl+Shift+Z", press(HostKey::kLetter, "shift+ctrl", 'z'), Key::character('\x1A')},
        {"keypad 8, Num Lock off", press(HostKey::kKeypad8), Key::extended(72)},
        {"keypad 0, Num Lock off", press(HostKey::kKeypad0), Key::extended(82)},
        {"keypad point, Num Lock off", press(HostKey::kKeypadPeriod), Key::extended(83)},
        {"Shift+keypad 7, Num Lock on", press(HostKey::kKeypad7, "shift+numlock"), Key::extended(71)},
        {"Ctrl+keypad 4, Num Lock off", press(HostKey::kKeypad4, "ctrl"), Key::extended(115)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KeyOutcome outcome = translateKeyPress(c.press);
        EXPECT_EQ(outcome.effect, KeyEffect::kKey);
        EXPECT_EQ(describe(outcome.key), describe(c.key));
        // A key of its own types no text besides: nothing may arrive twice.
        EXPECT_FALSE(outcome.acceptsText);
    }
}

// No row here yields a key. Where text is accepted, the character is expected from text input,
// which knows the keyboard layout; typing it here as well would double it. The right Alt must be
// told from the left one, since it selects characters on many layouts, while the left Alt or Ctrl
// shuts the text out. Keypad 5 without Num Lock gives neither a key nor text.
TEST(KeyTranslation, PrintableKeysLeaveTheCharacterToTextInputUnlessCtrlOrAltIsHeld) {
    struct Case {
        const char* name;
        KeyPress press;
        bool acceptsText;
    };
    const Case cases[] = {
        {"a letter", press(HostKey::kLetter, "", 'q'), true},
        {"Shift+letter", press(HostKey::kLetter, "shift", 'q'), true},
        {"a digit or sign", press(HostKey::kOther), true},
        {"AltGr (the right Alt) types the layout's third character", press(HostKey::kOther, "altgr"), true},
        {"keypad 7, Num Lock on", press(HostKey::kKeypad7, "numlock"), true},
        {"Shift+keypad 7, Num Lock off", press(HostKey::kKeypad7, "shift"), true},
        {"Alt+letter", press(HostKey::kLetter, "alt", 'q'), false},
        {"Ctrl+digit", press(HostKey::kOther, "ctrl"), false},
        {"Ctrl+Alt+letter", press(HostKey::kLetter, "ctrl+alt", 'q'), false},
        {"keypad 5, Num Lock off", press(HostKey::kKeypad5), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KeyOutcome outcome = translateKeyPress(c.press);
        EXPECT_EQ(outcome.effect, KeyEffect::kNothing);
        EXPECT_EQ(outcome.acceptsText, c.acceptsText);
    }
}

// A signal comes with an empty key, so it cannot also be read as input. Alt+Enter works with
// either Alt, but its repeats give nothing, or holding it down would switch the screen back and
// forth. Pause and Scroll Lock need Ctrl to cause a break.
TEST(KeyTranslation, BreakAndFullScreenAreSignalsNotKeys) {
    struct Case {
        const char* name;
        KeyPress press;
        KeyEffect effect;
    };
    const Case cases[] = {
        {"Ctrl+Pause", press(HostKey::kPause, "ctrl"), KeyEffect::kBreak},
        {"Ctrl+Scroll Lock", press(HostKey::kScrollLock, "ctrl"), KeyEffect::kBreak},
        {"Pause alone", press(HostKey::kPause), KeyEffect::kNothing},
        {"Scroll Lock alone", press(HostKey::kScrollLock), KeyEffect::kNothing},
        {"Alt+Enter", press(HostKey::kEnter, "alt"), KeyEffect::kToggleFullScreen},
        {"right Alt+Enter", press(HostKey::kEnter, "altgr"), KeyEffect::kToggleFullScreen},
        {"Alt+Enter held down", press(HostKey::kEnter, "alt+repeat"), KeyEffect::kNothing},
        {"Alt+Esc", press(HostKey::kEscape, "alt"), KeyEffect::kNothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KeyOutcome outcome = translateKeyPress(c.press);
        EXPECT_EQ(outcome.effect, c.effect);
        EXPECT_TRUE(outcome.key.empty());
    }
}

// Unlike a held Alt+Enter, a repeated ordinary key counts as a new press and gives the same key
// again.
TEST(KeyTranslation, HeldKeysRepeatLikeThePcsTypematic) {
    EXPECT_EQ(translateKeyPress(press(HostKey::kDown, "repeat")).key, Key::extended(80));
    EXPECT_EQ(translateKeyPress(press(HostKey::kBackspace, "repeat")).key, Key::character(ctl::kBackspace));
}

}  // namespace
}  // namespace korvalen
