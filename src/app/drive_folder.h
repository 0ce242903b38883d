#pragma once
// Where drive C: lives when --drive-c is not given.

#include <filesystem>

namespace korvalen {

// $XDG_DATA_HOME/korvalen/drive_c, else ~/.local/share/korvalen/drive_c,
// created with TI/DTA inside on first use. Throws std::runtime_error.
[[nodiscard]] std::filesystem::path defaultDriveFolder();

}  // namespace korvalen
