/*
 * Turns the script text into steps in a single pass from left to right. Plain characters, named
 * keys and {Break} gather in one key step until an {idle}, {samples N} or {shot NAME} token comes
 * between; the next key then opens a new step. The first error throws, so a caller gets either the
 * whole script or nothing.
 */
#include "platform/frontend/key_script.h"

#include <array>
#include <charconv>
#include <stdexcept>
#include <utility>

#include "platform/frontend/typed_text.h"

namespace korvalen {

namespace {

struct NamedKey {
    std::string_view name;
    Key key;
};

// The size must match the rows: a missing row would leave an empty name at the end, which the
// token {} would then match. F2 to F10 are counted on from kF1, while F11 and F12 have codes of
// their own.
constexpr std::array<NamedKey, 29> kNamedKeys{{
    {"Enter", Key::character(ctl::kEnter)},
    {"Esc", Key::character(ctl::kEsc)},
    {"Backspace", Key::character(ctl::kBackspace)},
    {"Tab", Key::character(ctl::kTab)},
    {"Up", Key::extended(scan::kUp)},
    {"Down", Key::extended(scan::kDown)},
    {"Left", Key::extended(scan::kLeft)},
    {"Right", Key::extended(scan::kRight)},
    {"Home", Key::extended(scan::kHome)},
    {"End", Key::extended(scan::kEnd)},
    {"PgUp", Key::extended(scan::kPgUp)},
    {"PgDn", Key::extended(scan::kPgDn)},
    {"Insert", Key::extended(scan::kInsert)},
    {"Delete", Key::extended(scan::kDelete)},
    {"F1", Key::extended(scan::kF1)},
    {"F2", Key::extended(scan::kF1 + 1)},
    {"F3", Key::extended(scan::kF1 + 2)},
    {"F4", Key::extended(scan::kF1 + 3)},
    {"F5", Key::extended(scan::kF1 + 4)},
    {"F6", Key::extended(scan::kF1 + 5)},
    {"F7", Key::extended(scan::kF1 + 6)},
    {"F8", Key::extended(scan::kF1 + 7)},
    {"F9", Key::extended(scan::kF1 + 8)},
    {"F10", Key::extended(scan::kF1 + 9)},
    {"F11", Key::extended(scan::kF11)},
    {"F12", Key::extended(scan::kF12)},
    {"Ctrl+Left", Key::extended(scan::kCtrlLeft)},
    {"Ctrl+Right", Key::extended(scan::kCtrlRight)},
    {"Ctrl+End", Key::extended(scan::kCtrlEnd)},
}};

[[noreturn]] void malformed(std::string_view what, std::string_view token) {
    throw std::invalid_argument("key script: " + std::string(what) + " {" + std::string(token) + "}");
}

// Joins neighbouring keys: "ab{Enter}" becomes one step of three keys, "a{idle}b" three steps. The
// reference holds only until the next step is added, so callers use it at once.
ScriptStep& keysStep(std::vector<ScriptStep>& steps) {
    if (steps.empty() || steps.back().kind != ScriptStep::Kind::kKeys) steps.push_back({});
    return steps.back();
}

}  // namespace

std::vector<ScriptStep> parseKeyScript(std::string_view script) {
    std::vector<ScriptStep> steps;
    std::size_t pos = 0;
    while (pos < script.size()) {
        const char c = script[pos];
        // Plain char may be signed, and a byte from 0x80 up would then compare as negative.
        if (static_cast<unsigned char>(c) >= 0x80) {
            // Typed as in the window: the code page 437 character, or nothing
            // where the code page has none.
            const std::size_t start = pos;
            // nextCodePoint has to move pos past the character, since this branch does not; start
            // keeps the position for the message.
            const std::optional<char32_t> codePoint = nextCodePoint(script, pos);
            if (!codePoint) {
                throw std::invalid_argument("key script: the bytes at " + std::to_string(start + 1) +
                                            " are not UTF-8");
            }
            // A character that cannot be typed opens no key step, so it leaves no trace in the
            // result.
            if (const std::optional<char> typed = programCharacter(*codePoint)) {
                keysStep(steps).keys.push_back(Key::character(*typed));
            }
            continue;
        }
        // Other ASCII characters pass unchanged, and so does a '}' that closes no token.
        if (c != '{') {
            keysStep(steps).keys.push_back(Key::character(c));
            ++pos;
            continue;
        }
        // A doubled brace types one '{'. This has to be tested before the search for '}', or "{{"
        // would be taken for the start of a token.
        if (pos + 1 < script.size() && script[pos + 1] == '{') {
            keysStep(steps).keys.push_back(Key::character('{'));
            pos += 2;
            continue;
        }
        const std::size_t close = script.find('}', pos);
        if (close == std::string_view::npos) throw std::invalid_argument("key script: '{' without '}'");
        // For "{samples 500}" at position 0, close is 12, the token is the 11 characters between
        // the braces, and reading goes on at 13.
        const std::string_view token = script.substr(pos + 1, close - pos - 1);
        pos = close + 1;

        if (token == "idle") {
            steps.push_back({ScriptStep::Kind::kIdle, {}, 0, {}});
        } else if (token == "Break") {
            keysStep(steps).keys.push_back(kScriptBreak);
        } else if (token.starts_with("samples ")) {
            const std::string_view number = token.substr(8);
            std::uint64_t count = 0;
            const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), count);
            // from_chars stops at the first character that is no digit, so "500x" is caught by the
            // end check. A sign, a leading space or a number beyond 64 bits is refused too.
            if (error != std::errc{} || end != number.data() + number.size() || number.empty()) {
                malformed("bad sample count in", token);
            }
            steps.push_back({ScriptStep::Kind::kSamples, {}, count, {}});
        } else if (token.starts_with("shot ")) {
            const std::string_view name = token.substr(5);
            // The name becomes part of a file name, so it may not lead out of the dump folder.
            if (name.empty() || name.find_first_of("/\\") != std::string_view::npos || name == "." ||
                name == "..") {
                malformed("bad dump name in", token);
            }
            steps.push_back({ScriptStep::Kind::kShot, {}, 0, std::string(name)});
        } else {
            bool known = false;
            for (const NamedKey& named : kNamedKeys) {
                if (named.name == token) {
                    keysStep(steps).keys.push_back(named.key);
                    known = true;
                    break;
                }
            }
            // Names are matched exactly, case included: {enter} ends here, and so does {samples}
            // without a number.
            if (!known) malformed("unknown key", token);
        }
    }
    return steps;
}

}  // namespace korvalen
