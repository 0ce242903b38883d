#pragma once
// Copying a capture from one buffer to the other (], } and [, {).

#include <string_view>

namespace korvalen {

struct BufferRecord;
class Console;

inline constexpr std::string_view kCopyOneToTwoMessage = "         COPYING DATA FROM BUFFER 1 TO BUFFER 2";
inline constexpr std::string_view kCopyTwoToOneMessage = "         COPYING DATA FROM BUFFER 2 TO BUFFER 1";

// Copies slots 0..12799, the label (date, time, call sign, comments,
// stopIndex) and the timing; the target keeps its own slot 12800 and spare fields.
void copyBuffer(Console& console, const BufferRecord& source, BufferRecord& target, std::string_view message);

}  // namespace korvalen
