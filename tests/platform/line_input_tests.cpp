/*
 * Puts the line editor, the answer parsers and the prompts through a VirtualScreen and a Keyboard
 * held in memory. The parser tests are tables of a line and the answer expected for it. The editor
 * and prompt tests queue their keys first, then make the blocking call, and afterwards compare the
 * returned value or the exception, the screen rows and the cursor. When the queue runs dry in
 * mid-edit, the Typist feeder takes over: it runs the action a test has stored, which can look at
 * the screen and queue more keys, or it throws. Keys and action must therefore be in place before
 * the call.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/input/key.h"
#include "platform/input/keyboard.h"
#include "platform/input/line_input.h"
#include "platform/screen/virtual_screen.h"

namespace korvalen {
namespace {

using Keys = std::vector<Key>;

Keys typed(std::string_view text) {
    Keys keys;
    // A '\r' in the text becomes a key like any other character; the prompt tests use it as Enter
    // between two answers.
    for (const char c : text) keys.push_back(Key::character(c));
    return keys;
}
Keys ext(std::uint8_t scanCode) {
    return {Key::extended(scanCode)};
}
Keys ch(char c) {
    return {Key::character(c)};
}
// The left operand is taken by value, so a chain of + appends to its own copy and leaves shared
// sequences such as kEnter as they were.
Keys operator+(Keys a, const Keys& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
const Keys kEnter = ch(ctl::kEnter);

// Derives from nothing, so a handler for std::exception or BreakSignal does not catch it and it
// can reach the test.
struct OutOfKeys {};

// Stands in for the typist: the keys of a case are typed ahead at once, and
// an editor that wants more than the case gives fails the test instead of
// waiting for ever. `whenEmpty` runs once at the first empty read.
class Typist final : public KeyFeeder {
   public:
    void onQueueEmpty(KeyRead) override {
        if (!whenEmpty) throw OutOfKeys{};
        // The action is taken out before it runs, so it may store a successor in whenEmpty without
        // that being wiped afterwards. A moved-from std::function is in an unspecified state,
        // hence the explicit nullptr; without it the check above could not be relied on at the
        // next empty read.
        const std::function<void()> action = std::move(whenEmpty);
        whenEmpty = nullptr;
        action();
    }
    std::function<void()> whenEmpty;
};

class LineInputTest : public ::testing::Test {
   protected:
    LineInputTest() {
        // The expected rows and columns in the tests below count on a text screen of 25 rows by 80
        // columns in this mode.
        screen.setScreenMode(9);
        keyboard.setFeeder(&typist);
    }
    void type(const Keys& keys) {
        // A failed ASSERT leaves only this helper; the calling test is marked as failed but runs
        // on. The longest editor case needs room for 259 keys at once: 255 letters, Home, Insert,
        // one letter and Enter.
        for (const Key key : keys) ASSERT_TRUE(keyboard.push(key));
    }
    [[nodiscard]] std::string row(int number) const {
        std::string text = screen.rowText(number);
        // On a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
        // text is erased and the result is "". Trailing blanks can therefore not be checked
        // through this helper.
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }
    [[nodiscard]] bool cursorShown() const {
        // Visibility is read from a rendered frame, so it is what a viewer of the screen would
        // get.
        VirtualScreen::Frame frame;
        screen.snapshotRgb(frame);
        return frame.cursorVisible;
    }
    void expectCursor(int row, int column) const {
        EXPECT_EQ(screen.cursor().row, row);
        EXPECT_EQ(screen.cursor().column, column);
    }

    VirtualScreen screen;
    Keyboard keyboard;
    Typist typist;
};

// --- the answer parsers ---

TEST(LineInputParseTest, TextAnswers) {
    struct Case {
        std::string line;
        std::optional<std::string> answer;
    };
    // A nullopt means the line is refused: it has a comma outside quotes, or something other than
    // blanks after the closing quote. Blanks are trimmed around the answer but kept inside quotes,
    // so two blanks, a quoted "  A  " and two more blanks give "  A  " with its own blanks.
    const Case cases[] = {
        {"", ""},
        {"   ", ""},
        {"ABC", "ABC"},
        {"  A B  ", "A B"},
        {"\t\nABC", "ABC"},
        {"A,B", std::nullopt},
        {"AB,", std::nullopt},
        {"\"A,B\"", "A,B"},
        {"  \"  A  \"  ", "  A  "},
        {"\"\"", ""},
        {"\"AB", "AB"},  // no closing quote: to the end of the line
        {"\"A\"B", std::nullopt},
        {"\"A\" ,", std::nullopt},
        {"A\"B\"", "A\"B\""},  // a quote only counts at the start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("line \"" + c.line + "\"");
        EXPECT_EQ(parseTextAnswer(c.line), c.answer);
    }
}

TEST(LineInputParseTest, Int16Answers) {
    struct Case {
        std::string line;
        AnswerStatus status;
        std::int16_t value = 0;
    };
    // Halves round to the even neighbour: 2.5 gives 2 and 3.5 gives 4, while 32767.5 would become
    // 32768 and overflows. The type mark is checked before the range, so 40000 is an overflow but
    // 40000% a type mismatch. An empty or blank line counts as 0, whereas a lone "-" is bad.
    const Case cases[] = {
        {"", AnswerStatus::kOk, 0},
        {"    ", AnswerStatus::kOk, 0},
        {"  12  ", AnswerStatus::kOk, 12},
        {"-7", AnswerStatus::kOk, -7},
        {"1 000", AnswerStatus::kOk, 1000},
        {"2.5", AnswerStatus::kOk, 2},
        {"3.5", AnswerStatus::kOk, 4},
        {"&HFFFF", AnswerStatus::kOk, -1},
        {"&O17", AnswerStatus::kOk, 15},
        {"&17", AnswerStatus::kOk, 15},
        {"1.5E3", AnswerStatus::kOk, 1500},
        {"12%", AnswerStatus::kOk, 12},
        {"12 % ", AnswerStatus::kOk, 12},
        {"ABC", AnswerStatus::kBad},
        {"12X", AnswerStatus::kBad},
        {"2,3", AnswerStatus::kBad},
        {"-", AnswerStatus::kBad},
        {"1.2.3", AnswerStatus::kBad},
        {"12%%", AnswerStatus::kBad},
        {"40000", AnswerStatus::kOverflow},
        {"32767.5", AnswerStatus::kOverflow},
        {"1E400", AnswerStatus::kOverflow},
        {"&H10000", AnswerStatus::kOverflow},
        {"2.5%", AnswerStatus::kTypeMismatch},
        {"40000%", AnswerStatus::kTypeMismatch},
        {"2.5&", AnswerStatus::kTypeMismatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("line \"" + c.line + "\"");
        const Int16Answer answer = parseInt16Answer(c.line);
        EXPECT_EQ(answer.status, c.status);
        // A refused line has no expected value in the table, so the value is left unchecked there.
        if (c.status == AnswerStatus::kOk) {
            EXPECT_EQ(answer.value, c.value);
        }
    }
}

TEST(LineInputParseTest, SingleAnswers) {
    struct Case {
        std::string line;
        AnswerStatus status;
        float value = 0;
    };
    // 1E39 fits a double but not a single, whose largest value is about 3.4E38, so it must be
    // reported as an overflow and not come back as infinity. 40000, too large for the 16-bit
    // parser, is accepted here.
    const Case cases[] = {
        {"", AnswerStatus::kOk, 0.0f},
        {"0.1", AnswerStatus::kOk, 0.1f},
        {" 12.5 ", AnswerStatus::kOk, 12.5f},
        {"1E+07", AnswerStatus::kOk, 1e7f},
        {"1.5D3", AnswerStatus::kOk, 1500.0f},
        {"40000", AnswerStatus::kOk, 40000.0f},
        {"X", AnswerStatus::kBad},
        {"1E5X", AnswerStatus::kBad},
        {"1E39", AnswerStatus::kOverflow},
        {"2.5%", AnswerStatus::kTypeMismatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("line \"" + c.line + "\"");
        const SingleAnswer answer = parseSingleAnswer(c.line);
        EXPECT_EQ(answer.status, c.status);
        if (c.status == AnswerStatus::kOk) {
            // Compared without tolerance: "0.1" has to give the very float that the literal 0.1f
            // gives.
            EXPECT_EQ(answer.value, c.value);
        }
    }
}

// --- the editor ---

TEST_F(LineInputTest, EditorKeys) {
    const std::string full(255, 'A');
    struct Case {
        const char* name;
        Keys keys;  // Enter follows
        std::string line;
    };
    // Positions count from 0. In "overwrite runs on past the end", Left puts the cursor on C, X
    // replaces it, and Y and Z are appended. Ctrl+Left twice on "ONE TWO " goes from 8 to the T at
    // 4, then to the O at 0. Tab inserts blanks up to the next multiple of 8, even in overwrite
    // mode: 6 blanks at position 2, 8 at position 8. At 253 it would need 3 to reach 256, but the
    // limit of 255 leaves room for 2.
    const Case cases[] = {
        {"typing", typed("Ab1 ,\"x"), "Ab1 ,\"x"},
        {"overwrite at the start", typed("ABC") + ext(scan::kHome) + typed("X"), "XBC"},
        {"overwrite runs on past the end", typed("ABC") + ext(scan::kLeft) + typed("XYZ"), "ABXYZ"},
        {"insert", typed("ABC") + ext(scan::kHome) + ext(scan::kInsert) + typed("XY"), "XYABC"},
        {"insert toggles back",
         typed("ABC") + ext(scan::kHome) + ext(scan::kInsert) + ext(scan::kInsert) + typed("X"), "XBC"},
        {"backspace", typed("ABC") + ch(ctl::kBackspace), "AB"},
        {"backspace inside", typed("ABC") + ext(scan::kLeft) + ch(ctl::kBackspace), "AC"},
        {"backspace at the start", typed("ABC") + ext(scan::kHome) + ch(ctl::kBackspace), "ABC"},
        {"delete", typed("ABC") + ext(scan::kHome) + ext(scan::kDelete), "BC"},
        {"delete at the end", typed("ABC") + ext(scan::kDelete), "ABC"},
        {"left at the start", typed("AB") + ext(scan::kHome) + ext(scan::kLeft) + typed("X"), "XB"},
        {"right moves", typed("ABC") + ext(scan::kHome) + ext(scan::kRight) + typed("X"), "AXC"},
        {"right at the end appends a blank", typed("AB") + ext(scan::kRight) + typed("C"), "AB C"},
        {"right keeps trailing blanks", typed("AB") + ext(scan::kRight) + ext(scan::kRight), "AB  "},
        {"ctrl+left", typed("ONE TWO") + ext(scan::kCtrlLeft) + typed("X"), "ONE XWO"},
        {"ctrl+left twice", typed("ONE TWO ") + ext(scan::kCtrlLeft) + ext(scan::kCtrlLeft) + typed("X"),
         "XNE TWO "},
        {"ctrl+left stops at non-letters", typed("A1-B2") + ext(scan::kCtrlLeft) + typed("X"), "A1-X2"},
        {"ctrl+right", typed("ONE  TWO") + ext(scan::kHome) + ext(scan::kCtrlRight) + typed("X"), "ONE  XWO"},
        {"ctrl+right to the end", typed("ONE") + ext(scan::kHome) + ext(scan::kCtrlRight) + typed("X"),
         "ONEX"},
        {"home and end", typed("ABC") + ext(scan::kHome) + ext(scan::kEnd) + typed("D"), "ABCD"},
        {"esc clears", typed("ABC") + ch(ctl::kEsc) + typed("D"), "D"},
        {"ctrl+end erases to the end",
         typed("ABCDE") + ext(scan::kLeft) + ext(scan::kLeft) + ext(scan::kLeft) + ext(scan::kCtrlEnd), "AB"},
        {"tab from the start", ch(ctl::kTab) + typed("X"), "        X"},
        {"tab to the next multiple of 8", typed("AB") + ch(ctl::kTab) + typed("X"), "AB      X"},
        {"tab at a multiple of 8", typed("ABCDEFGH") + ch(ctl::kTab) + typed("X"), "ABCDEFGH        X"},
        {"tab inserts", typed("AB") + ext(scan::kHome) + ch(ctl::kTab), "        AB"},
        {"other keys are ignored",
         typed("A") + ext(scan::kF1) + ext(scan::kUp) + ext(scan::kPgDn) + ch('\x01') + ch('\x7F') +
             typed("B"),
         "AB"},
        {"255 characters at most", typed(full) + typed("BB"), full},
        {"right refused when full", typed(full) + ext(scan::kRight), full},
        {"tab fills up to the limit", typed(std::string(253, 'A')) + ch(ctl::kTab),
         std::string(253, 'A') + "  "},
        {"insert refused when full", typed(full) + ext(scan::kHome) + ext(scan::kInsert) + typed("B"), full},
        {"overwrite allowed when full", typed(full) + ext(scan::kHome) + typed("B"), "B" + full.substr(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen.clearScreen();
        // The cases share one keyboard and one screen, so each must use up its keys, Enter
        // included, or the rest would leak into the next. Sharing also shows that every edit
        // starts in overwrite mode: "insert" ends with insert mode on, and the case after it needs
        // exactly two toggles to overwrite.
        type(c.keys + kEnter);
        EXPECT_EQ(editLine(screen, keyboard), c.line);
    }
}

TEST_F(LineInputTest, EchoesTheLineWhereThePromptLeftTheCursor) {
    screen.setCursor({3, 1});
    screen.printText("CALL? ");
    // Two backspaces cut ABCDEF to ABCD, and X then overwrites the A after Home. Enter is pressed
    // with the cursor inside the line, yet the whole line is returned.
    type(typed("ABCDEF") + ch(ctl::kBackspace) + ch(ctl::kBackspace) + ext(scan::kHome) + typed("X") +
         kEnter);
    EXPECT_EQ(editLine(screen, keyboard), "XBCD");
    EXPECT_EQ(row(3), "CALL? XBCD");  // the erased characters are blanked
    expectCursor(4, 1);
    EXPECT_FALSE(cursorShown());
}

TEST_F(LineInputTest, CursorFollowsTheEditPositionAndIsShownWhileEditing) {
    screen.setCursor({5, 1});
    screen.printText("NAME? ");
    type(typed("ABCD") + ext(scan::kLeft) + ext(scan::kLeft));
    TextPosition whileEditing;
    bool shownWhileEditing = false;
    // Runs once the editor has used up the queued keys and asks for more, so the screen shows
    // their full effect. It must queue Enter, since the next empty read would throw OutOfKeys.
    typist.whenEmpty = [&] {
        whileEditing = screen.cursor();
        shownWhileEditing = cursorShown();
        type(kEnter);
    };
    EXPECT_EQ(editLine(screen, keyboard), "ABCD");
    EXPECT_EQ(whileEditing.row, 5);
    // The prompt takes columns 1 to 6, so the line starts at 7. After ABCD the cursor is at 11,
    // and two Lefts bring it to 9.
    EXPECT_EQ(whileEditing.column, 9);
    EXPECT_TRUE(shownWhileEditing);
    EXPECT_FALSE(cursorShown());
}

TEST_F(LineInputTest, LongLineRunsOverSeveralRows) {
    // The prompt takes 8 columns, so 72 of the 80 A's fit on row 2. The other 8 start row 3
    // followed by 72 B's, and the last 8 B's and CC land on row 4.
    const std::string line = std::string(80, 'A') + std::string(80, 'B') + "CC";
    screen.setCursor({2, 1});
    screen.printText("PROMPT? ");
    type(typed(line) + kEnter);
    EXPECT_EQ(editLine(screen, keyboard), line);
    EXPECT_EQ(row(2), "PROMPT? " + std::string(72, 'A'));
    EXPECT_EQ(row(3), std::string(8, 'A') + std::string(72, 'B'));
    EXPECT_EQ(row(4), std::string(8, 'B') + "CC");
    expectCursor(5, 1);
}

TEST_F(LineInputTest, LineFillingItsRowExactlyTakesOneRow) {
    screen.setCursor({7, 1});
    screen.printText("? ");
    // The prompt's 2 columns and 78 characters make exactly 80. The cursor has then already
    // wrapped to row 8, and Enter must leave it there instead of skipping to row 9.
    type(typed(std::string(78, 'X')) + kEnter);
    EXPECT_EQ(editLine(screen, keyboard), std::string(78, 'X'));
    EXPECT_EQ(row(7), "? " + std::string(78, 'X'));
    EXPECT_EQ(row(8), "");
    expectCursor(8, 1);
}

TEST_F(LineInputTest, PromptFillingItsRowStartsTheLineOnTheNext) {
    screen.setCursor({7, 1});
    // All 80 columns are taken, so the edit has to start at column 1 of row 8; the A must not
    // overwrite the last P.
    screen.printText(std::string(80, 'P'));
    type(typed("AB") + kEnter);
    EXPECT_EQ(editLine(screen, keyboard), "AB");
    EXPECT_EQ(row(8), "AB");
    expectCursor(9, 1);
}

TEST_F(LineInputTest, LineFillingTheLastRowScrollsForTheCursor) {
    screen.setCursor({1, 1});
    screen.printText("TOP");
    screen.setCursor({25, 1});
    screen.printText("? ");
    // 78 characters after the 2-column prompt fill row 25 to its last column.
    const std::string line = std::string(76, 'A') + "BC";
    type(typed(line));
    TextPosition whileEditing;
    typist.whenEmpty = [&] {
        whileEditing = screen.cursor();
        // Home has to find the start of the line where the scroll has moved it, on row 24, so that
        // Z replaces the first A there and not something on row 25.
        type(ext(scan::kHome) + typed("Z") + kEnter);
    };
    EXPECT_EQ(editLine(screen, keyboard), "Z" + line.substr(1));
    // The cursor after the last character needs a row of its own; Enter then
    // goes to that row without scrolling again.
    EXPECT_EQ(whileEditing.row, 25);
    EXPECT_EQ(whileEditing.column, 1);
    EXPECT_EQ(row(24), "? Z" + std::string(75, 'A') + "BC");
    EXPECT_EQ(row(25), "");
    EXPECT_EQ(row(1), "");
    expectCursor(25, 1);
}

TEST_F(LineInputTest, WrappedLineAtTheBottomKeepsItsStart) {
    screen.setCursor({25, 1});
    screen.printText("? ");
    // Row 25 holds the prompt and 78 A's; the other 22 wrap and scroll the screen once, leaving
    // the line on rows 24 and 25. Home must follow it up to row 24 for the B. Enter then scrolls
    // once more, so the line ends on rows 23 and 24.
    type(typed(std::string(100, 'A')) + ext(scan::kHome) + typed("B") + kEnter);
    EXPECT_EQ(editLine(screen, keyboard), "B" + std::string(99, 'A'));
    EXPECT_EQ(row(23), "? B" + std::string(77, 'A'));
    EXPECT_EQ(row(24), std::string(22, 'A'));
    expectCursor(25, 1);
}

TEST_F(LineInputTest, CtrlCBreaksOffAndEmptiesTheQueue) {
    screen.setCursor({4, 1});
    screen.printText("? ");
    type(typed("ABC") + ext(scan::kHome) + ch(ctl::kCtrlC) + typed("ZZ"));
    EXPECT_THROW((void)editLine(screen, keyboard), BreakSignal);
    // With the feeder detached, the poll below cannot end in the Typist's OutOfKeys. An empty
    // result then shows that the ZZ typed after Ctrl+C was dropped.
    keyboard.setFeeder(nullptr);
    EXPECT_TRUE(keyboard.poll().empty());
    // "*Break*" is written where the edit cursor stands, over the typed text.
    expectCursor(4, 3);
    EXPECT_FALSE(cursorShown());
}

TEST_F(LineInputTest, CtrlBreakWhileEditing) {
    screen.setCursor({4, 1});
    screen.printText("? ");
    type(typed("AB") + ext(scan::kLeft));
    // The break is raised without queuing a key, so it alone has to end the read that is waiting.
    // Left has moved the cursor from column 5 to 4, where it must stay.
    typist.whenEmpty = [&] { keyboard.raiseBreak(); };
    EXPECT_THROW((void)editLine(screen, keyboard), BreakSignal);
    expectCursor(4, 4);
    EXPECT_FALSE(cursorShown());
}

// --- the prompts and their refusals, row by row ---

TEST_F(LineInputTest, RefusedAnswersAreLaidOutRowByRow) {
    struct Case {
        const char* name;
        std::string answers;            // lines separated by Enter; the last one is accepted
        std::vector<std::string> rows;  // rows 14 on
        int value;
    };
    // A refused answer is followed by an empty row, the reason if it is an overflow or a type
    // mismatch, "Redo from start" and the prompt again. A line that is merely bad, such as "2,3",
    // gets no reason row.
    const Case cases[] = {
        {"accepted", "12", {"VALUE? 12", ""}, 12},
        {"bad line", "ABC\r7", {"VALUE? ABC", "", "Redo from start", "VALUE? 7", ""}, 7},
        {"overflow", "40000\r7", {"VALUE? 40000", "", "Overflow", "Redo from start", "VALUE? 7", ""}, 7},
        {"type mismatch",
         "2.5%\r-3",
         {"VALUE? 2.5%", "", "Type mismatch", "Redo from start", "VALUE? -3", ""},
         -3},
        {"twice refused",
         "2,3\r99999\r0",
         {"VALUE? 2,3", "", "Redo from start", "VALUE? 99999", "", "Overflow", "Redo from start", "VALUE? 0",
          ""},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen.clearScreen();
        screen.setCursor({14, 1});
        // All answers are queued before the prompt is called, so a refusal must leave the
        // remaining keys in the queue for the next try.
        type(typed(c.answers) + kEnter);
        EXPECT_EQ(promptInt16(screen, keyboard, "VALUE", true), c.value);
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            const int rowNumber = 14 + static_cast<int>(i);
            SCOPED_TRACE(rowNumber);
            EXPECT_EQ(row(rowNumber), c.rows[i]);
        }
        // The last expected row is the empty one below the accepted answer, where the cursor ends:
        // two rows from 14 on put it on row 15.
        expectCursor(14 + static_cast<int>(c.rows.size()) - 1, 1);
    }
}

TEST_F(LineInputTest, RefusalAtTheBottomScrolls) {
    screen.setCursor({24, 1});
    // The refused line starts on row 24 and the empty row takes 25. "Redo from start", the second
    // prompt and the final Enter then scroll once each, which moves "N? ABC" up to row 21.
    type(typed("ABC\r5") + kEnter);
    EXPECT_EQ(promptInt16(screen, keyboard, "N", true), 5);
    EXPECT_EQ(row(21), "N? ABC");
    EXPECT_EQ(row(22), "");
    EXPECT_EQ(row(23), "Redo from start");
    EXPECT_EQ(row(24), "N? 5");
    EXPECT_EQ(row(25), "");
    expectCursor(25, 1);
}

TEST_F(LineInputTest, TextPromptRefusesACommaAndTakesItQuoted) {
    screen.setCursor({10, 1});
    // The blanks around the quoted answer are echoed as typed but are not part of the result.
    // Those after the closing quote do not show in the check of row 13, because row() trims them.
    type(typed("A,B\r  \"A,B\"  ") + kEnter);
    EXPECT_EQ(promptText(screen, keyboard, "    CALLSIGN", true), "A,B");
    EXPECT_EQ(row(10), "    CALLSIGN? A,B");
    EXPECT_EQ(row(11), "");
    EXPECT_EQ(row(12), "Redo from start");
    EXPECT_EQ(row(13), "    CALLSIGN?   \"A,B\"");
    expectCursor(14, 1);
}

TEST_F(LineInputTest, PromptWithoutQuestionMark) {
    screen.setCursor({6, 1});
    type(typed("25") + kEnter);
    // With false as the last argument no "? " is added, so the answer follows the prompt text
    // directly.
    EXPECT_EQ(promptInt16(screen, keyboard, "    ENTER DELAY NUMBER: ", false), 25);
    EXPECT_EQ(row(6), "    ENTER DELAY NUMBER: 25");
}

TEST_F(LineInputTest, SinglePromptRefusesWhatSinglePrecisionCannotHold) {
    screen.setCursor({3, 1});
    type(typed("1E39\r0.1") + kEnter);
    EXPECT_EQ(promptSingle(screen, keyboard, "INDEX", true), 0.1f);
    EXPECT_EQ(row(3), "INDEX? 1E39");
    EXPECT_EQ(row(4), "");
    EXPECT_EQ(row(5), "Overflow");
    EXPECT_EQ(row(6), "Redo from start");
    EXPECT_EQ(row(7), "INDEX? 0.1");
}

}  // namespace
}  // namespace korvalen
