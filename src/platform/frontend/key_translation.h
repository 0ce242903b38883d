#pragma once
// What a key pressed on the host keyboard types into the program, as the PC
// keyboard of the program's own machine would have typed it: Enter, Esc,
// Backspace, Tab and Ctrl+letters as control characters; the arrows, the
// editing keys and the function keys as the character 0 and the PC scan code
// (with the codes the PC gives them under Shift, Ctrl and Alt, so that Shift+F1
// is not taken for F1); Ctrl+Break as its own signal.
//
// Printable characters are not decided here: they come from the host's text
// input, which knows the layout, Shift, Caps Lock and dead keys (typed_text.h).
// A press only says whether the text it types may reach the program.
//
// The window maps its toolkit's key codes onto HostKey; the rest is this pure
// table, so that it can be tested without a display.

#include "platform/input/key.h"

namespace korvalen {

enum class HostKey {
    kOther,   // a key without a meaning of its own here; what it types comes as text
    kLetter,  // a letter key; KeyPress::letter says which, as the layout labels it
    kEnter,   // either Enter key
    kEscape,
    kBackspace,
    kTab,
    kUp,
    kDown,
    kLeft,
    kRight,
    kHome,
    kEnd,
    kPageUp,
    kPageDown,
    kInsert,
    kDelete,
    kF1,
    kF2,
    kF3,
    kF4,
    kF5,
    kF6,
    kF7,
    kF8,
    kF9,
    kF10,
    kF11,
    kF12,
    kKeypad0,
    kKeypad1,
    kKeypad2,
    kKeypad3,
    kKeypad4,
    kKeypad5,
    kKeypad6,
    kKeypad7,
    kKeypad8,
    kKeypad9,
    kKeypadPeriod,
    kPause,
    kScrollLock,
};

struct KeyPress {
    HostKey key = HostKey::kOther;
    char letter = '\0';  // 'a'..'z' for HostKey::kLetter
    bool shift = false;
    bool ctrl = false;
    bool leftAlt = false;  // on many layouts the right Alt is AltGr, which types characters
    bool rightAlt = false;
    bool numLock = false;
    bool repeat = false;  // the auto-repeat of a held key
};

enum class KeyEffect {
    kNothing,
    kKey,    // KeyOutcome::key goes into the queue
    kBreak,  // Ctrl+Break
    kToggleFullScreen,
};

struct KeyOutcome {
    KeyEffect effect = KeyEffect::kNothing;
    Key key{};
    // Whether the text this press types reaches the program: not under Ctrl or
    // the left Alt, where the PC typed no character either.
    bool acceptsText = true;
};

[[nodiscard]] KeyOutcome translateKeyPress(const KeyPress& press);

}  // namespace korvalen
