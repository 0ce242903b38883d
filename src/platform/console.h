#pragma once
// The console operations the logic calls: screen, keyboard, line input and
// clock behind one object, so that a command reads like its description.
// Ctrl+Break is looked for at every text operation and every key read.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/input/keyboard.h"
#include "platform/input/line_input.h"
#include "platform/screen/virtual_screen.h"

namespace korvalen {

class Console {
public:
    Console(VirtualScreen& screen, Keyboard& keyboard, Clock& clock)
        : screen_(screen), keyboard_(keyboard), clock_(clock) {}

    [[nodiscard]] VirtualScreen& screen() { return screen_; }
    [[nodiscard]] Keyboard& keyboard() { return keyboard_; }

    void setScreenMode(int mode) { screen_.setScreenMode(mode); }
    void setBackground(int colour) { screen_.setBackground(colour); }
    void clearScreen() { screen_.clearScreen(); }
    void printLine(std::string_view text = {}) {
        keyboard_.checkInterrupts();
        screen_.printLine(text);
    }
    void printText(std::string_view text) {
        keyboard_.checkInterrupts();
        screen_.printText(text);
    }
    void printInteger(long value) {
        keyboard_.checkInterrupts();
        screen_.printInteger(value);
    }
    void plotPoint(int x, int y) { screen_.plotPoint(x, y); }
    void plotPoint(int x, int y, int colour) { screen_.plotPoint(x, y, colour); }
    void setViewport(int x1, int y1, int x2, int y2) { screen_.setViewport(x1, y1, x2, y2); }
    void setWindow(float x1, float y1, float x2, float y2) { screen_.setWindow(x1, y1, x2, y2); }
    // The window's title: a status line beside the screen, not part of it.
    void setTitle(std::string_view title) { screen_.status().setTitle(title); }

    // Never waits; empty when no key is waiting.
    [[nodiscard]] Key pollKey() { return keyboard_.poll(); }
    // A key wait: blocks (using no processor) until a key arrives.
    [[nodiscard]] Key waitKey() { return keyboard_.wait(); }

    [[nodiscard]] std::string promptText(std::string_view prompt, bool questionMark = true) {
        return korvalen::promptText(screen_, keyboard_, prompt, questionMark);
    }
    [[nodiscard]] std::int16_t promptInt16(std::string_view prompt, bool questionMark = true) {
        return korvalen::promptInt16(screen_, keyboard_, prompt, questionMark);
    }
    [[nodiscard]] float promptSingle(std::string_view prompt, bool questionMark = true) {
        return korvalen::promptSingle(screen_, keyboard_, prompt, questionMark);
    }

    [[nodiscard]] LocalTime localTime() { return clock_.now(); }
    [[nodiscard]] std::string currentDate() { return formatDate(clock_.now()); }
    [[nodiscard]] std::string currentTime() { return formatTime(clock_.now()); }

private:
    VirtualScreen& screen_;
    Keyboard& keyboard_;
    Clock& clock_;
};

}  // namespace korvalen
