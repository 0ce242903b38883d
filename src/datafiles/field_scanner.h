#pragma once
// The field scanner of capture files. The reader does not go line by line: it
// takes fields one after another from the byte stream, and a line end is only
// one of the ways a field ends, so a line with more fields than expected hands
// the rest on to the next reads and a short line lets the next line fill in.
//
// Every field: blanks (20h) skipped first; the end of file there raises 62.
// - A text field that starts with a double quote runs to the next double
//   quote, commas and line ends included; NUL bytes are dropped; the end of
//   file also ends it.
// - Any other field runs to a comma, a CR, the end of file, or (number fields
//   only) a blank. NUL bytes are dropped. An LF that does not follow a CR is
//   dropped from a text field and kept in a number field (the number reader
//   skips it), and a CR right after such LFs is dropped instead of ending the
//   field. So a file with LF-only line ends is misread: its lines run together.
// - A comma that ends a field is consumed; a CR is consumed with the LF after
//   it (another byte is put back). After a closing quote, or a blank that
//   ended a number, blanks are skipped and then a comma, a CR (with its LF) or
//   the end of file ends the field; any other byte is put back and starts the
//   next field.

#include <cstddef>
#include <cstdint>
#include <string>

namespace korvalen {

class ByteSource;

// The format lets a field run to any length; a file from elsewhere may hold a
// label of megabytes. Beyond this many bytes a field raises 15 (String too
// long) as soon as the limit is passed, so that neither memory nor time grows
// past a bound that any capture and any label typed at the console keep far
// below.
inline constexpr std::size_t kMaxFieldBytes = 16 * 1024 * 1024;

// The text of a field: a quoted one exactly as between the quotes; another
// without leading blanks, tabs and LFs and without trailing blanks.
[[nodiscard]] std::string readTextField(ByteSource& source);

// Number fields go through the program's number reader: whatever follows the
// number in the field is ignored, and a field without a number gives 0. A
// number beyond double precision raises 6, a type mark that does not fit 13.

// Rounded half to even; outside -32768..32767 raises 6.
[[nodiscard]] std::int16_t readInt16Field(ByteSource& source);
// Rounded to single precision; beyond its range raises 6.
[[nodiscard]] float readSingleField(ByteSource& source);

}  // namespace korvalen
