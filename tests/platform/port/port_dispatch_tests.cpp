/*
 * Checks that withConcretePort passes the simulated and null ports to its callback as their own
 * classes, and a port it does not know as a plain PortIo. typeSeen turns the type the callback
 * receives into a word the test can compare.
 */
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "platform/port/line_source.h"
#include "platform/port/port_dispatch.h"

namespace korvalen {
namespace {

// Defined only in this test, so withConcretePort has no case for it and must fall back to the
// interface.
class FakePort final : public PortIo {
public:
    [[nodiscard]] std::uint8_t read(std::uint16_t) override { return 0; }
    void write(std::uint16_t, std::uint8_t) override {}
    [[nodiscard]] std::string describe() const override { return "fake"; }
};

template <class Port>
std::string typeSeen(PortIo& port) {
    // The generic lambda is compiled once for each type it may be handed. The reference is
    // stripped from that type first, as otherwise neither comparison could match.
    return withConcretePort(port, [](auto& concrete) -> std::string {
        using Seen = std::remove_cvref_t<decltype(concrete)>;
        if constexpr (std::is_same_v<Seen, Port>) return "concrete";
        if constexpr (std::is_same_v<Seen, PortIo>) return "interface";
        return "other";
    });
}

TEST(PortDispatch, HandsEachBackendOnAsItsOwnTypeAndAnyOtherPortAsTheInterface) {
    SimulatedPort simulated(0x378, makeLineSource({LineSourceKind::kIdle, {}}));
    NullPort null;
    FakePort fake;
    EXPECT_EQ(typeSeen<SimulatedPort>(simulated), "concrete");
    EXPECT_EQ(typeSeen<NullPort>(null), "concrete");
    EXPECT_EQ(typeSeen<FakePort>(fake), "interface");
}

}  // namespace
}  // namespace korvalen
