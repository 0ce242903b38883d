/*
 * Reads the environment into flags and turns them into SDL's comma-separated driver list.
 */
#include "platform/frontend/video_drivers.h"

#include <cstdlib>

namespace korvalen {

namespace {

[[nodiscard]] bool isSet(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to an empty string counts as not set.
    return value != nullptr && *value != '\0';
}

}  // namespace

DisplayEnvironment displayEnvironment() {
    DisplayEnvironment environment;
    environment.userNamedDrivers = isSet("SDL_VIDEODRIVER");
    environment.x11 = isSet("DISPLAY");
    environment.wayland = isSet("WAYLAND_DISPLAY") || isSet("WAYLAND_SOCKET") || isSet("XDG_RUNTIME_DIR");
    return environment;
}

std::string videoDriverList(const DisplayEnvironment& environment) {
    if (environment.userNamedDrivers) return "";
    std::string drivers;
    // X11 first, as SDL itself prefers it: under XWayland both are set.
    if (environment.x11) drivers += "x11,";
    // Each name brings its own comma, so KMSDRM can always close the list: both flags give
    // "x11,wayland,KMSDRM".
    if (environment.wayland) drivers += "wayland,";
    return drivers + "KMSDRM";
}

}  // namespace korvalen
