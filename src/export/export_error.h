#pragma once
// A file that cannot be exported for a reason of the export's own (a capture
// read fails with the program's SystemError instead). The message is shown
// after the file's name; the other files go on.

#include <stdexcept>

namespace korvalen {

class ExportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace korvalen
