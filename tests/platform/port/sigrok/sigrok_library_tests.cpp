// What a device says of itself reaches the terminal only as text: a USB
// device chooses its own vendor and model strings.

#include <gtest/gtest.h>

#include "platform/port/sigrok/sigrok_library.h"

namespace korvalen::sigrok {
namespace {

TEST(SigrokDeviceName, JoinsWhatIsKnownAndShowsControlsAsEscapes) {
    struct Case {
        const char* vendor;
        const char* model;
        const char* version;
        const char* connection;
        const char* name;
    };
    const Case cases[] = {
        {"Saleae", "Logic", nullptr, "3.5", "Saleae Logic, conn 3.5"},
        {nullptr, "", nullptr, nullptr, "device"},
        {nullptr, nullptr, nullptr, "1.4", "conn 1.4"},
        {"Evil\x1b]0;owned\x07", "Logic\n", "1\xff", nullptr, "Evil\\x1B]0;owned\\x07 Logic\\x0A 1\\xFF"},
    };
    for (const Case& c : cases) EXPECT_EQ(deviceName(c.vendor, c.model, c.version, c.connection), c.name);
}

}  // namespace
}  // namespace korvalen::sigrok
