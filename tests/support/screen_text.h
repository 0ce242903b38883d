#pragma once
// Small helpers that tests share for what the program raises and writes.

#include <string>

#include "platform/errors.h"

namespace korvalen::testing {

// A text row as the text grid holds it: the text, then blanks to the last column.
[[nodiscard]] inline std::string padded(std::string text, int columns = 80) {
    text.resize(static_cast<std::size_t>(columns), ' ');
    return text;
}

// The code of the SystemError that `run` raises; 0 when it raises none.
template <typename Run>
[[nodiscard]] int errorCodeOf(Run&& run) {
    try {
        run();
    } catch (const SystemError& error) {
        return error.code;
    }
    return 0;
}

}  // namespace korvalen::testing
