#pragma once
// Which of SDL's video drivers the window tries, in order. Left to itself SDL
// falls back to drivers that show nothing (offscreen, dummy), so that without
// a display the program would run unseen and wait for keys nobody can type;
// and probing Wayland where no compositor can be reached prints a complaint
// of its own. So only the drivers the environment points at are tried, and
// the console's kernel mode setting last.

#include <string>

namespace korvalen {

struct DisplayEnvironment {
    bool userNamedDrivers = false;  // SDL_VIDEODRIVER is set: SDL follows it as it stands
    bool x11 = false;               // DISPLAY is set
    bool wayland = false;           // WAYLAND_DISPLAY, WAYLAND_SOCKET or XDG_RUNTIME_DIR is set
};

[[nodiscard]] DisplayEnvironment displayEnvironment();

// The drivers as SDL's video driver hint takes them ("x11,KMSDRM"); empty
// when the user named them.
[[nodiscard]] std::string videoDriverList(const DisplayEnvironment& environment);

}  // namespace korvalen
