/*
 * Checks that keys typed faster than they are read are neither lost nor reordered: the forwarder
 * keeps what the bounded keyboard queue has no room for and passes it on at a later call.
 */
#include <gtest/gtest.h>

#include "platform/frontend/key_forwarder.h"
#include "platform/input/keyboard.h"

namespace korvalen {
namespace {

Key nthKey(std::uint32_t n) {
    return Key::character(static_cast<char>('A' + n % 26));
}

TEST(KeyForwarder, KeysThatFindTheQueueFullWaitAndFollowInOrder) {
    Keyboard keyboard;
    KeyForwarder forwarder;
    constexpr std::uint32_t kTyped = Keyboard::kCapacity + 100;
    for (std::uint32_t n = 0; n < kTyped; ++n) forwarder.add(nthKey(n));

    forwarder.forwardTo(keyboard);
    EXPECT_EQ(forwarder.waiting(), 100u);

    std::uint32_t read = 0;
    for (; read < 60; ++read) ASSERT_EQ(keyboard.poll(), nthKey(read)) << read;
    // The 60 keys just read make room for 60 of the 100 waiting, which leaves 40.
    forwarder.forwardTo(keyboard);
    EXPECT_EQ(forwarder.waiting(), 40u);
    for (; read < Keyboard::kCapacity + 60; ++read) ASSERT_EQ(keyboard.poll(), nthKey(read)) << read;
    forwarder.forwardTo(keyboard);
    for (; read < kTyped; ++read) ASSERT_EQ(keyboard.poll(), nthKey(read)) << read;
    EXPECT_TRUE(keyboard.poll().empty());
    EXPECT_EQ(forwarder.waiting(), 0u);
}

}  // namespace
}  // namespace korvalen
