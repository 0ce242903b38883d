#include "platform/input/line_input.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "platform/errors.h"
#include "platform/input/key.h"
#include "platform/input/keyboard.h"
#include "platform/input/number_reader.h"
#include "platform/screen/virtual_screen.h"

namespace korvalen {

namespace {

constexpr std::size_t kMaxLineLength = 255;
constexpr std::size_t kTabWidth = 8;

[[nodiscard]] bool isWordCharacter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

[[nodiscard]] bool isTypedCharacter(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte != 0x7F;
}

// The edited text and the cursor in it, without any screen: one method per
// editing key.
class LineBuffer {
public:
    [[nodiscard]] const std::string& text() const { return text_; }
    [[nodiscard]] std::size_t cursor() const { return cursor_; }

    void type(char c) {
        if (insertMode_ || cursor_ == text_.size()) {
            if (text_.size() >= kMaxLineLength) return;
            text_.insert(cursor_, 1, c);
        } else {
            text_[cursor_] = c;
        }
        ++cursor_;
    }
    void toggleInsert() { insertMode_ = !insertMode_; }
    void backspace() {
        if (cursor_ == 0) return;
        text_.erase(--cursor_, 1);
    }
    void deleteAtCursor() {
        if (cursor_ < text_.size()) text_.erase(cursor_, 1);
    }
    void left() {
        if (cursor_ > 0) --cursor_;
    }
    void right() {
        if (cursor_ == text_.size()) {
            if (text_.size() >= kMaxLineLength) return;
            text_ += ' ';
        }
        ++cursor_;
    }
    void wordLeft() {
        while (cursor_ > 0 && !isWordCharacter(text_[cursor_ - 1])) --cursor_;
        while (cursor_ > 0 && isWordCharacter(text_[cursor_ - 1])) --cursor_;
    }
    void wordRight() {
        while (cursor_ < text_.size() && isWordCharacter(text_[cursor_])) ++cursor_;
        while (cursor_ < text_.size() && !isWordCharacter(text_[cursor_])) ++cursor_;
    }
    void home() { cursor_ = 0; }
    void end() { cursor_ = text_.size(); }
    void clear() {
        text_.clear();
        cursor_ = 0;
    }
    void eraseToEnd() { text_.erase(cursor_); }
    void tab() {
        const std::size_t stop = (cursor_ / kTabWidth + 1) * kTabWidth;
        const std::size_t room = kMaxLineLength - text_.size();
        const std::size_t blanks = std::min(stop - cursor_, room);
        text_.insert(cursor_, blanks, ' ');
        cursor_ += blanks;
    }

private:
    std::string text_;
    std::size_t cursor_ = 0;
    bool insertMode_ = false;  // the editor starts in overwrite mode
};

// Applies one key to the line; false for Enter.
[[nodiscard]] bool applyKey(LineBuffer& line, Key key) {
    if (key.isExtended()) {
        switch (key.scanCode()) {
            case scan::kLeft:
                line.left();
                break;
            case scan::kRight:
                line.right();
                break;
            case scan::kCtrlLeft:
                line.wordLeft();
                break;
            case scan::kCtrlRight:
                line.wordRight();
                break;
            case scan::kHome:
                line.home();
                break;
            case scan::kEnd:
                line.end();
                break;
            case scan::kInsert:
                line.toggleInsert();
                break;
            case scan::kDelete:
                line.deleteAtCursor();
                break;
            case scan::kCtrlEnd:
                line.eraseToEnd();
                break;
            default:
                break;
        }
        return true;
    }
    switch (key.ch()) {
        case ctl::kEnter:
            return false;
        case ctl::kBackspace:
            line.backspace();
            break;
        case ctl::kTab:
            line.tab();
            break;
        case ctl::kEsc:
            line.clear();
            break;
        default:
            if (isTypedCharacter(key.ch())) line.type(key.ch());
            break;
    }
    return true;
}

// Where the line sits on the screen. The line starts where the prompt left
// the cursor and runs on over as many rows as it needs; when it scrolls the
// screen, its start moves up with the text.
class LineView {
public:
    explicit LineView(VirtualScreen& screen) : screen_(screen), columns_(screen.mode().columns) {
        // A prompt that filled its row leaves the cursor waiting to wrap;
        // the line starts on the next row, where the cursor can be shown.
        if (screen_.cursor().column > columns_) screen_.newLine();
        start_ = screen_.cursor();
    }

    void draw(const LineBuffer& line) {
        std::string shown = line.text();
        if (shown.size() < drawnLength_) shown.append(drawnLength_ - shown.size(), ' ');
        start_ = screen_.writeAt(start_, shown);
        drawnLength_ = line.text().size();

        TextPosition at = cellOf(line.cursor());
        while (at.row > screen_.mode().rows) {
            scrollOneRow();
            at = cellOf(line.cursor());
        }
        screen_.setCursor(at);
    }

    // Leaves the cursor right after the text, as printing it would.
    void moveToEnd(const LineBuffer& line) { screen_.setCursor(endOf(line.text().size())); }

private:
    [[nodiscard]] int offsetOf(std::size_t index) const {
        return start_.column - 1 + static_cast<int>(index);
    }
    // The cell of the character at `index` (the one after the text included).
    [[nodiscard]] TextPosition cellOf(std::size_t index) const {
        const int offset = offsetOf(index);
        return {start_.row + offset / columns_, offset % columns_ + 1};
    }
    // The cursor after `length` characters printed from the start: a text
    // that ends in the last column leaves it waiting to wrap.
    [[nodiscard]] TextPosition endOf(std::size_t length) const {
        const int offset = offsetOf(length);
        if (length > 0 && offset % columns_ == 0) return {start_.row + offset / columns_ - 1, columns_ + 1};
        return cellOf(length);
    }
    void scrollOneRow() {
        screen_.setCursor({screen_.mode().rows, 1});
        screen_.newLine();
        --start_.row;
    }

    VirtualScreen& screen_;
    int columns_;
    TextPosition start_;
    std::size_t drawnLength_ = 0;
};

class VisibleCursor {
public:
    explicit VisibleCursor(VirtualScreen& screen) : screen_(screen) { screen_.setCursorVisible(true); }
    ~VisibleCursor() { screen_.setCursorVisible(false); }
    VisibleCursor(const VisibleCursor&) = delete;
    VisibleCursor& operator=(const VisibleCursor&) = delete;

private:
    VirtualScreen& screen_;
};

[[nodiscard]] bool onlyBlanksFrom(std::string_view line, std::size_t at) {
    return line.find_first_not_of(" \t\r\n", at) == std::string_view::npos;
}

[[nodiscard]] AnswerStatus statusOf(numbers::Conversion conversion) {
    switch (conversion) {
        case numbers::Conversion::kOk:
            return AnswerStatus::kOk;
        case numbers::Conversion::kOverflow:
            return AnswerStatus::kOverflow;
        case numbers::Conversion::kTypeMismatch:
            return AnswerStatus::kTypeMismatch;
    }
    return AnswerStatus::kBad;
}

// A number answer: the number and nothing after it but blanks; an empty line is 0.
template <typename Answer, typename Convert>
[[nodiscard]] Answer parseNumberAnswer(std::string_view line, Convert convert) {
    const numbers::ScannedNumber number = numbers::scanNumber(line);
    Answer answer;
    if (!onlyBlanksFrom(line, number.length)) {
        answer.status = AnswerStatus::kBad;
    } else if (number.found) {
        answer.status = statusOf(convert(number, answer.value));
    }
    return answer;
}

void writePrompt(VirtualScreen& screen, std::string_view prompt, bool questionMark) {
    screen.printText(prompt);
    if (questionMark) screen.printText("? ");
}

// After Enter the cursor is on the row below the answer; this line break
// leaves that row empty.
void redoFromStart(VirtualScreen& screen) {
    screen.newLine();
    screen.printText("Redo from start");
    screen.newLine();
}

void refuse(VirtualScreen& screen, AnswerStatus status) {
    if (status == AnswerStatus::kOverflow || status == AnswerStatus::kTypeMismatch) {
        screen.newLine();
        screen.printText(status == AnswerStatus::kOverflow ? "Overflow" : "Type mismatch");
    }
    redoFromStart(screen);
}

template <typename Answer, typename Parse>
[[nodiscard]] auto promptNumber(VirtualScreen& screen, Keyboard& keyboard, std::string_view prompt,
                                bool questionMark, Parse parse) {
    for (;;) {
        writePrompt(screen, prompt, questionMark);
        const Answer answer = parse(editLine(screen, keyboard));
        if (answer.status == AnswerStatus::kOk) return answer.value;
        refuse(screen, answer.status);
    }
}

}  // namespace

std::string editLine(VirtualScreen& screen, Keyboard& keyboard) {
    const VisibleCursor visible(screen);
    LineView view(screen);
    LineBuffer line;
    view.draw(line);
    for (;;) {
        // A Break leaves the cursor where the editor has it: "*Break*" is
        // written there, over the typed text, as at every other moment.
        const Key key = keyboard.wait();
        // Ctrl+C breaks off the program as Ctrl+Break does, but only while a
        // line is edited; elsewhere it is an ordinary key.
        if (!key.isExtended() && key.ch() == ctl::kCtrlC) {
            keyboard.discardAll();
            throw BreakSignal{};
        }
        if (!applyKey(line, key)) break;
        view.draw(line);
    }
    view.moveToEnd(line);
    screen.newLine();
    return line.text();
}

std::optional<std::string> parseTextAnswer(std::string_view line) {
    const std::size_t start = line.find_first_not_of(" \t\n");
    if (start == std::string_view::npos) return std::string{};
    if (line[start] == '"') {
        const std::size_t close = line.find('"', start + 1);
        if (close == std::string_view::npos) return std::string{line.substr(start + 1)};
        if (line.find_first_not_of(' ', close + 1) != std::string_view::npos) return std::nullopt;
        return std::string{line.substr(start + 1, close - start - 1)};
    }
    if (line.find(',', start) != std::string_view::npos) return std::nullopt;
    const std::size_t last = line.find_last_not_of(' ');
    return std::string{line.substr(start, last + 1 - start)};
}

Int16Answer parseInt16Answer(std::string_view line) {
    return parseNumberAnswer<Int16Answer>(line, numbers::toInt16);
}

SingleAnswer parseSingleAnswer(std::string_view line) {
    return parseNumberAnswer<SingleAnswer>(line, numbers::toSingle);
}

std::string promptText(VirtualScreen& screen, Keyboard& keyboard, std::string_view prompt,
                       bool questionMark) {
    for (;;) {
        writePrompt(screen, prompt, questionMark);
        if (std::optional<std::string> answer = parseTextAnswer(editLine(screen, keyboard))) return *answer;
        redoFromStart(screen);
    }
}

std::int16_t promptInt16(VirtualScreen& screen, Keyboard& keyboard, std::string_view prompt,
                         bool questionMark) {
    return promptNumber<Int16Answer>(screen, keyboard, prompt, questionMark, parseInt16Answer);
}

float promptSingle(VirtualScreen& screen, Keyboard& keyboard, std::string_view prompt, bool questionMark) {
    return promptNumber<SingleAnswer>(screen, keyboard, prompt, questionMark, parseSingleAnswer);
}

}  // namespace korvalen
