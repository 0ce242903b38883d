/*
 * Asks for the viewing rate on a cleared screen and reduces the answer to a whole step from 1 to
 * 5. Asking and converting are separate functions, so the conversion rules can be exercised
 * without a console.
 */
#include "display/rate_prompt.h"

#include <array>
#include <cmath>
#include <string_view>

#include "platform/console.h"

namespace korvalen {

namespace {

constexpr float kSlowestRate = 5;
constexpr float kDefaultRate = 1;

constexpr std::string_view kTitle = "                       ENTER SAMPLE RATE FOR VEWING";
constexpr std::array<std::string_view, 5> kRateLines{
    "       1 --- DEFAULT SAMPLE RATE (FASTEST)",
    "       2 --- ONE-HALF AS FAST",
    "       3 --- ONE-THIRD AS FAST",
    "       4 --- ONE-QUARTER AS FAST",
    "       5 --- ONE-FIFTH AS FAST (SLOWEST)",
};
constexpr std::string_view kRatePrompt = "               ENTER SAMPLE RATE (0 TO 5) ";

void printBlankLines(Console& console, int count) {
    // A count of zero or less prints nothing.
    for (int line = 0; line < count; ++line) console.printLine();
}

}  // namespace

float sampleRateFromEntry(float entry) {
    // Rounding comes before the range test, so 5.9 becomes 5 and is accepted, while 0.9 becomes 0
    // and yields the default of 1.
    const float rate = std::floor(entry);
    // Written so that a value that is no number at all also gives the default.
    if (!(rate >= kDefaultRate && rate <= kSlowestRate)) return kDefaultRate;
    return rate;
}

float promptSampleRate(Console& console, int blankLines) {
    console.clearScreen();
    printBlankLines(console, blankLines);
    console.printLine(kTitle);
    printBlankLines(console, 2);
    for (const std::string_view line : kRateLines) console.printLine(line);
    printBlankLines(console, 2);
    return sampleRateFromEntry(console.promptSingle(kRatePrompt, true));
}

}  // namespace korvalen
