#include <gtest/gtest.h>

#include "platform/frontend/video_drivers.h"

namespace korvalen {
namespace {

TEST(VideoDrivers, OnlyDriversThatCanShowTheWindowAreTried) {
    struct Case {
        const char* name;
        DisplayEnvironment environment;
        const char* drivers;
    };
    const Case cases[] = {
        {"X11 desktop", {false, true, false}, "x11,KMSDRM"},
        {"Wayland desktop with XWayland", {false, true, true}, "x11,wayland,KMSDRM"},
        {"Wayland alone", {false, false, true}, "wayland,KMSDRM"},
        // No offscreen or dummy driver: with nothing to show on, opening the window fails.
        {"no display at all", {false, false, false}, "KMSDRM"},
        {"the user's own choice", {true, true, true}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(videoDriverList(c.environment), c.drivers);
    }
}

}  // namespace
}  // namespace korvalen
