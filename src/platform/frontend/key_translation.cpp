/*
 * Turns one key press into a queued key, a break, a full-screen switch or nothing, keeping no
 * state between calls. translateKeyPress takes function keys first, then the editing keys, then
 * the keypad, then single keys in a switch. The first three groups end in extendedKey, which picks
 * one code from a row of four by the modifiers held. The outcome also says whether text from the
 * same press may be typed, which keeps one press from arriving twice.
 */
#include "platform/frontend/key_translation.h"

#include <cstdint>

namespace korvalen {

namespace {

// The scan codes the PC's keyboard firmware gives an extended key alone and
// under each modifier (Alt wins over Ctrl, Ctrl over Shift, as in the
// firmware). The cursor keys ignore Shift.
struct ExtendedCodes {
    std::uint8_t plain = 0;
    std::uint8_t shift = 0;
    std::uint8_t ctrl = 0;
    std::uint8_t alt = 0;
};

constexpr ExtendedCodes cursorKey(std::uint8_t plain, std::uint8_t ctrl, std::uint8_t alt) {
    // The plain code fills the Shift column too, so extendedKey needs no special case for these
    // keys.
    return {plain, plain, ctrl, alt};
}

// The index runs from 0 for F1 to 11 for F12; the caller checks the range.
constexpr ExtendedCodes functionKey(int index) {
    if (index < 10) {
        // The offsets lie ten apart, so each modifier's ten keys fill a run of their own:
        // Shift+F10 is kF1 + 34 and Ctrl+F1 is kF1 + 35.
        const auto code = static_cast<std::uint8_t>(scan::kF1 + index);
        return {code, static_cast<std::uint8_t>(code + 25), static_cast<std::uint8_t>(code + 35),
                static_cast<std::uint8_t>(code + 45)};
    }
    // F11 and F12 form pairs instead, hence steps of 2: F12 is kF11 + 1 and Shift+F11 is kF11 + 2.
    const auto code = static_cast<std::uint8_t>(scan::kF11 + (index - 10));
    return {code, static_cast<std::uint8_t>(code + 2), static_cast<std::uint8_t>(code + 4),
            static_cast<std::uint8_t>(code + 6)};
}

// These rows have static storage, so the pointers to them that the lookups below return stay
// valid.
constexpr ExtendedCodes kUp = cursorKey(scan::kUp, 141, 152);
constexpr ExtendedCodes kDown = cursorKey(scan::kDown, 145, 160);
constexpr ExtendedCodes kLeft = cursorKey(scan::kLeft, scan::kCtrlLeft, 155);
constexpr ExtendedCodes kRight = cursorKey(scan::kRight, scan::kCtrlRight, 157);
constexpr ExtendedCodes kHome = cursorKey(scan::kHome, 119, 151);
constexpr ExtendedCodes kEnd = cursorKey(scan::kEnd, scan::kCtrlEnd, 159);
constexpr ExtendedCodes kPageUp = cursorKey(scan::kPgUp, 132, 153);
constexpr ExtendedCodes kPageDown = cursorKey(scan::kPgDn, 118, 161);
constexpr ExtendedCodes kInsert = cursorKey(scan::kInsert, 146, 162);
constexpr ExtendedCodes kDelete = cursorKey(scan::kDelete, 147, 163);

// Sent as an extended code, which keeps Shift+Tab distinct from the Tab character.
constexpr std::uint8_t kShiftTab = 15;

[[nodiscard]] const ExtendedCodes* editingKey(HostKey key) {
    switch (key) {
        case HostKey::kUp:
            return &kUp;
        case HostKey::kDown:
            return &kDown;
        case HostKey::kLeft:
            return &kLeft;
        case HostKey::kRight:
            return &kRight;
        case HostKey::kHome:
            return &kHome;
        case HostKey::kEnd:
            return &kEnd;
        case HostKey::kPageUp:
            return &kPageUp;
        case HostKey::kPageDown:
            return &kPageDown;
        case HostKey::kInsert:
            return &kInsert;
        case HostKey::kDelete:
            return &kDelete;
        default:
            return nullptr;
    }
}

// The keypad doubles as the editing keys while Num Lock is off, or on with
// Shift held; otherwise its digits arrive as typed text.
[[nodiscard]] const ExtendedCodes* keypadEditingKey(HostKey key) {
    // Each key borrows the row of the editing key it doubles as, so keypad 8 gives the codes of
    // the up arrow.
    switch (key) {
        case HostKey::kKeypad0:
            return &kInsert;
        case HostKey::kKeypad1:
            return &kEnd;
        case HostKey::kKeypad2:
            return &kDown;
        case HostKey::kKeypad3:
            return &kPageDown;
        case HostKey::kKeypad4:
            return &kLeft;
        case HostKey::kKeypad6:
            return &kRight;
        case HostKey::kKeypad7:
            return &kHome;
        case HostKey::kKeypad8:
            return &kUp;
        case HostKey::kKeypad9:
            return &kPageUp;
        case HostKey::kKeypadPeriod:
            return &kDelete;
        default:
            return nullptr;
    }
}

// Relies on HostKey listing kKeypad0 to kKeypad9 in one unbroken run.
[[nodiscard]] bool isKeypad(HostKey key) {
    return (key >= HostKey::kKeypad0 && key <= HostKey::kKeypad9) || key == HostKey::kKeypadPeriod;
}

[[nodiscard]] KeyOutcome extendedKey(const ExtendedCodes& codes, const KeyPress& press) {
    std::uint8_t code = codes.plain;
    // Either Alt counts here, although only the left one blocks text in translateKeyPress.
    if (press.leftAlt || press.rightAlt) {
        code = codes.alt;
    } else if (press.ctrl) {
        code = codes.ctrl;
    } else if (press.shift) {
        code = codes.shift;
    }
    return {KeyEffect::kKey, Key::extended(code), false};
}

// Like extendedKey, it refuses the text of the same press, so the key is not queued a second time.
[[nodiscard]] KeyOutcome character(char c) {
    return {KeyEffect::kKey, Key::character(c), false};
}

}  // namespace

KeyOutcome translateKeyPress(const KeyPress& press) {
    const bool alt = press.leftAlt || press.rightAlt;
    KeyOutcome nothing{};
    // The right Alt alone leaves text through, so a character typed with AltGr still arrives.
    nothing.acceptsText = !press.ctrl && !press.leftAlt;

    // The subtraction needs kF1 to kF12 to stay consecutive in HostKey: F5 gives index 4.
    if (press.key >= HostKey::kF1 && press.key <= HostKey::kF12) {
        const int index = static_cast<int>(press.key) - static_cast<int>(HostKey::kF1);
        return extendedKey(functionKey(index), press);
    }
    if (const ExtendedCodes* codes = editingKey(press.key)) return extendedKey(*codes, press);
    if (isKeypad(press.key)) {
        // True when exactly one of Num Lock and Shift is on, since Shift reverses Num Lock. With
        // Ctrl or the left Alt held as well, text is refused and the press gives nothing at all.
        if (press.numLock != press.shift) return nothing;  // a digit or the point, as typed text
        const ExtendedCodes* codes = keypadEditingKey(press.key);
        // Text is refused here, unlike with `nothing`, so a 5 cannot slip in while the keypad is
        // editing.
        if (codes == nullptr) return {KeyEffect::kNothing, Key{}, false};  // the 5 edits nothing
        return extendedKey(*codes, press);
    }

    switch (press.key) {
        case HostKey::kEnter:
            if (alt) {
                // Holding Alt+Enter must not flip the screen back and forth.
                return {press.repeat ? KeyEffect::kNothing : KeyEffect::kToggleFullScreen, Key{}, false};
            }
            return character(ctl::kEnter);
        case HostKey::kEscape:
            return alt ? nothing : character(ctl::kEsc);
        case HostKey::kBackspace:
            return alt ? nothing : character(ctl::kBackspace);
        case HostKey::kTab:
            if (alt) return nothing;
            // Ctrl+Shift+Tab falls through to the plain Tab character.
            if (press.shift && !press.ctrl) return {KeyEffect::kKey, Key::extended(kShiftTab), false};
            return character(ctl::kTab);
        case HostKey::kLetter:
            // The range check keeps the result within 1 to 26: Ctrl+C gives 99 - 97 + 1 = 3.
            if (press.ctrl && !alt && press.letter >= 'a' && press.letter <= 'z') {
                return character(static_cast<char>(press.letter - 'a' + 1));
            }
            // Without Ctrl the letter comes from the text input, which settles its case.
            return nothing;
        case HostKey::kPause:
        case HostKey::kScrollLock:
            // The PC's Break is Ctrl+Pause; keyboards without Pause have
            // Ctrl+Scroll Lock, where the first PC keyboards printed "Break".
            if (press.ctrl) return {KeyEffect::kBreak, Key{}, false};
            return nothing;
        default:
            return nothing;
    }
}

}  // namespace korvalen
