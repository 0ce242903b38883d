#pragma once
// The window's title as a status line: what the program's own screen leaves
// a newcomer guessing, said beside it. At the menu it names the buffer last
// captured, loaded or saved with its figures
// ("KORVALEN · buffer 1: 12,800 samples at 187.4 kS/s, largest gap 41 µs");
// the views, the compare view and the error screen put their own in while
// they show.

#include <string>
#include <string_view>

namespace korvalen {

struct ProgramState;
class Console;

// " · ", between the parts of a title.
inline constexpr std::string_view kTitleSeparator = " \xC2\xB7 ";

// "KORVALEN · " followed by `detail`.
[[nodiscard]] std::string programTitle(std::string_view detail);

// The title of the menu: the buffer the title tells of and its figures, or
// just "KORVALEN" before any capture or load.
[[nodiscard]] std::string statusTitle(const ProgramState& state);

// Buffer `bufferNumber` was just captured, loaded or saved (`fileNote` says
// which file: " saved as RUN1"): the title tells of it from now on.
void announceBuffer(ProgramState& state, Console& console, int bufferNumber, std::string fileNote = {});

}  // namespace korvalen
