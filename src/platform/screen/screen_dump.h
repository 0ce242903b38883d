#pragma once
// Screen dumps for the headless runs and their tests: NAME.png (the screen as
// shown, palette applied), NAME.txt (the text grid) and NAME.json (mode,
// cursor, background, viewport, the buffers' timing and the window's title),
// written into one folder.

#include <filesystem>
#include <string>

#include "platform/screen/virtual_screen.h"

namespace korvalen {

// Throws std::runtime_error naming the file when one cannot be written, and
// when `name` is not a plain file name (empty, ".", "..", or with a '/').
// The folder must exist.
void writeScreenDump(const VirtualScreen& screen, const std::filesystem::path& dir, const std::string& name);

}  // namespace korvalen
