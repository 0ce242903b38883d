/*
 * Translates an SDL key event into the KeyPress that translateKeyPress takes. hostKeyOf sorts the
 * key code, by ranges first and then one by one, and keyPressOf adds the letter and the modifiers.
 * All of it comes from the event itself, so the modifiers are those recorded with that press.
 */
#include "platform/frontend/window_keys.h"

namespace korvalen {

namespace {

// SDL's key codes follow the layout (the key labelled C is SDLK_c on every
// layout), which is what Ctrl+letters want; the keypad keeps its own codes
// whatever Num Lock says.
[[nodiscard]] HostKey hostKeyOf(SDL_Keycode code) {
    if (code >= SDLK_a && code <= SDLK_z) return HostKey::kLetter;
    if (code >= SDLK_F1 && code <= SDLK_F12) {
        // Carries the distance from F1 over to HostKey, so both enumerations must keep F1 to F12
        // consecutive and in order.
        return static_cast<HostKey>(static_cast<int>(HostKey::kF1) + (code - SDLK_F1));
    }
    // SDL places keypad 0 after 9 while HostKey puts it before 1, so 0 stays out of this range and
    // has its own case below.
    if (code >= SDLK_KP_1 && code <= SDLK_KP_9) {
        return static_cast<HostKey>(static_cast<int>(HostKey::kKeypad1) + (code - SDLK_KP_1));
    }
    switch (code) {
        case SDLK_RETURN:
        case SDLK_RETURN2:
        case SDLK_KP_ENTER:
            return HostKey::kEnter;
        case SDLK_ESCAPE:
            return HostKey::kEscape;
        case SDLK_BACKSPACE:
            return HostKey::kBackspace;
        case SDLK_TAB:
            return HostKey::kTab;
        case SDLK_UP:
            return HostKey::kUp;
        case SDLK_DOWN:
            return HostKey::kDown;
        case SDLK_LEFT:
            return HostKey::kLeft;
        case SDLK_RIGHT:
            return HostKey::kRight;
        case SDLK_HOME:
            return HostKey::kHome;
        case SDLK_END:
            return HostKey::kEnd;
        case SDLK_PAGEUP:
            return HostKey::kPageUp;
        case SDLK_PAGEDOWN:
            return HostKey::kPageDown;
        case SDLK_INSERT:
            return HostKey::kInsert;
        case SDLK_DELETE:
            return HostKey::kDelete;
        case SDLK_KP_0:
            return HostKey::kKeypad0;
        case SDLK_KP_PERIOD:
            return HostKey::kKeypadPeriod;
        case SDLK_PAUSE:
            return HostKey::kPause;
        case SDLK_SCROLLLOCK:
            return HostKey::kScrollLock;
        default:
            return HostKey::kOther;
    }
}

}  // namespace

KeyPress keyPressOf(const SDL_KeyboardEvent& event) {
    const SDL_Keycode code = event.keysym.sym;
    const Uint16 mod = event.keysym.mod;
    KeyPress press;
    press.key = hostKeyOf(code);
    // SDL's letter codes are the lower-case ASCII values even with Shift held, so the cast yields
    // 'a' to 'z'.
    if (press.key == HostKey::kLetter) press.letter = static_cast<char>(code);
    press.shift = (mod & KMOD_SHIFT) != 0;
    press.ctrl = (mod & KMOD_CTRL) != 0;
    // The two Alts stay apart because only the left one stops text, whereas the Shift and Ctrl
    // masks cover both sides.
    press.leftAlt = (mod & KMOD_LALT) != 0;
    press.rightAlt = (mod & KMOD_RALT) != 0;
    // This is the state of the lock, not whether the key is held down.
    press.numLock = (mod & KMOD_NUM) != 0;
    press.repeat = event.repeat != 0;
    return press;
}

}  // namespace korvalen
