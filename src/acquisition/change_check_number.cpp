#include <string_view>

#include "acquisition/auto_capture.h"
#include "platform/console.h"
#include "platform/platform.h"
#include "shell/program_state.h"

namespace korvalen {

namespace {
constexpr std::string_view kCheckNumberPrompt = " INPUT NEW CHECK-NUMBER FOR AUTO-ANSWER ( DEFAULT = 800 )";
// An empty answer reads as 0, which stands for the default. Negative and
// fractional answers are kept as typed; a negative one never lets a capture
// qualify, since scores are never negative.
constexpr float kDefaultCheckNumber = 800;
}  // namespace

void changeCheckNumber(ProgramState& state, Platform& platform) {
    Console& console = platform.console;
    console.clearScreen();
    console.printLine();
    console.printLine();
    console.printLine();
    state.checkNumber = checkNumberFrom(console.promptSingle(kCheckNumberPrompt, true));
}

float checkNumberFrom(float answer) {
    return answer == 0 ? kDefaultCheckNumber : answer;
}

}  // namespace korvalen
