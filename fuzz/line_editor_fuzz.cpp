// The line editor fed random key sequences, Enter at the end: it must never
// crash or write off the screen, keep to 255 characters, end on Enter or a
// Break, and leave the cursor on the grid.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "platform/errors.h"
#include "platform/input/key.h"
#include "platform/input/keyboard.h"
#include "platform/input/line_input.h"
#include "platform/screen/virtual_screen.h"

namespace {

using namespace korvalen;
using fuzzing::FuzzInput;
using fuzzing::require;

// The editing keys and some that the editor has no use for.
constexpr std::uint8_t kScanCodes[] = {scan::kLeft,    scan::kRight,  scan::kHome,     scan::kEnd,
                                       scan::kInsert,  scan::kDelete, scan::kCtrlLeft, scan::kCtrlRight,
                                       scan::kCtrlEnd, scan::kUp,     scan::kF1,       scan::kPgDn};

// Every byte is a key: below 0xF0 the character itself (Enter too, which ends
// the line early), from 0xF0 on an extended key. Enter once the input is used up.
class KeysFromInput final : public KeyFeeder {
public:
    KeysFromInput(Keyboard& keyboard, FuzzInput& input) : keyboard_(keyboard), input_(input) {}
    void onQueueEmpty(KeyRead) override {
        if (input_.empty()) {
            (void)keyboard_.push(Key::character(ctl::kEnter));
            return;
        }
        const std::uint8_t byte = input_.byte();
        const Key key = byte < 0xF0 ? Key::character(static_cast<char>(byte))
                                    : Key::extended(kScanCodes[(byte - 0xF0) % std::size(kScanCodes)]);
        (void)keyboard_.push(key);
    }

private:
    Keyboard& keyboard_;
    FuzzInput& input_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    VirtualScreen screen;
    screen.setScreenMode(input.byte() % 2 == 0 ? 9 : 12);
    const int rows = screen.mode().rows;
    const int columns = screen.mode().columns;
    screen.setCursor({1 + input.byte() % rows, 1 + input.byte() % (columns + 1)});
    Keyboard keyboard;
    KeysFromInput keys(keyboard, input);
    keyboard.setFeeder(&keys);
    try {
        const std::string line = editLine(screen, keyboard);
        require(line.size() <= 255);
        require(screen.cursor().column == 1);
    } catch (const BreakSignal&) {
        // Ctrl+C (byte 3) breaks off the line.
    }
    const TextPosition cursor = screen.cursor();
    require(cursor.row >= 1 && cursor.row <= rows && cursor.column >= 1 && cursor.column <= columns + 1);
    return 0;
}
