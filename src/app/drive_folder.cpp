/*
 * Derives the drive folder from the environment and creates the tree down to TI/DTA, so the caller
 * gets a folder that exists or an exception.
 */
#include "app/drive_folder.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace korvalen {

std::filesystem::path defaultDriveFolder() {
    std::filesystem::path base;
    // A value that is empty or relative counts as unset: XDG_DATA_HOME=data falls through to HOME.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') {
        base = std::filesystem::path(home) / ".local" / "share";
    } else {
        throw std::runtime_error(
            "neither XDG_DATA_HOME nor HOME is set; give the drive folder with --drive-c DIR");
    }
    const std::filesystem::path drive = base / "korvalen" / "drive_c";
    std::error_code error;
    std::filesystem::create_directories(drive / "TI" / "DTA", error);
    if (error)
        throw std::runtime_error("cannot create " + (drive / "TI" / "DTA").string() + ": " + error.message());
    return drive;
}

}  // namespace korvalen
