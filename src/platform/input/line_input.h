#pragma once
// Line input: the prompt, the line editor with echo, and the parsing of the
// answer, with "Redo from start", "Overflow" and "Type mismatch" laid out on
// screen as the console does it. Refused answers never raise errors.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvalen {

class VirtualScreen;
class Keyboard;

// Edits one line at the cursor with echo and returns it when Enter is pressed.
// 255 characters at most; starts in overwrite mode. Ctrl+C raises BreakSignal.
[[nodiscard]] std::string editLine(VirtualScreen& screen, Keyboard& keyboard);

// Pure parsers of an entered line; nullopt when the line is bad.
[[nodiscard]] std::optional<std::string> parseTextAnswer(std::string_view line);

enum class AnswerStatus { kOk, kBad, kOverflow, kTypeMismatch };
struct Int16Answer {
    AnswerStatus status = AnswerStatus::kOk;
    std::int16_t value = 0;
};
struct SingleAnswer {
    AnswerStatus status = AnswerStatus::kOk;
    float value = 0;
};
[[nodiscard]] Int16Answer parseInt16Answer(std::string_view line);
[[nodiscard]] SingleAnswer parseSingleAnswer(std::string_view line);

// The prompts: the prompt text, "? " when questionMark is set, the edited
// line, a line break, and on a refused answer the messages and the prompt again.
[[nodiscard]] std::string promptText(VirtualScreen& screen, Keyboard& keyboard, std::string_view prompt,
                                     bool questionMark);
[[nodiscard]] std::int16_t promptInt16(VirtualScreen& screen, Keyboard& keyboard, std::string_view prompt,
                                       bool questionMark);
[[nodiscard]] float promptSingle(VirtualScreen& screen, Keyboard& keyboard, std::string_view prompt,
                                 bool questionMark);

}  // namespace korvalen
