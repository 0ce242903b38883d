#pragma once
// What the subcommands beside the menu program (export, info) share: a
// problem is one line on standard error, and the exit status says whether
// everything was done.

#include <string>

namespace korvalen {

inline constexpr int kEverythingDone = 0;
inline constexpr int kSomethingFailed = 1;
inline constexpr int kCannotWork = 2;  // with nothing done

// "korvalen: MESSAGE" on standard error, its control characters and bytes
// that are not UTF-8 shown as \xNN (terminal_text.h).
void reportProblem(const std::string& message);

}  // namespace korvalen
