/*
 * Checks which base addresses may be opened as a real parallel port, and with what reason the
 * others are refused. The first test hands directRefusal a listing made by hand and compares its
 * verdict for each base; the second goes through the DirectPort constructor with a fixture listing
 * and reads the reason from the exception.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/port/direct_port.h"
#include "platform/port/port_fixtures.h"

namespace korvalen {
namespace {

// No test here touches a real I/O address: only the decisions made before
// the first access are exercised.
TEST(DirectPort, RefusesABaseOfZeroOrOneTheKernelDoesNotList) {
    const std::vector<ListedParport> listed = {{0, 0x378}, {1, 0xE800}};
    struct Case {
        std::uint16_t base;
        const char* refusal;  // nullptr: may be opened
    };
    // A base must equal a listed one: 0x379 is refused though it lies just one above the listed
    // 0x378.
    const Case cases[] = {
        {0x378, nullptr},
        {0xE800, nullptr},
        {0x0000, "no parallel port is known"},
        {0x278, "lists no parallel port"},
        {0x379, "lists no parallel port"},
        {0x3F8, "lists no parallel port"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "base " << std::hex << c.base);
        const auto refusal = directRefusal(c.base, listed);
        if (c.refusal == nullptr) {
            EXPECT_EQ(refusal, std::nullopt);
        } else {
            ASSERT_TRUE(refusal.has_value());
            EXPECT_NE(refusal->find(c.refusal), std::string::npos) << *refusal;
        }
    }
}

TEST(DirectPort, OpeningAnUnlistedBaseFailsBeforeAnyAccess) {
    testing::TempFolder folder;
    // The address is listed, but under serial, so it does not count as a parallel port.
    folder.write("ioports", "  03f8-03ff : serial\n");
    try {
        DirectPort port(0x3F8, testing::fixturePaths(folder));
        FAIL() << "opened " << port.describe();
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("0x3f8: the kernel lists no parallel port"),
                  std::string::npos)
            << error.what();
    }
}

}  // namespace
}  // namespace korvalen
