#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/screen/status_line.h"

namespace korvalen {
namespace {

TEST(StatusLine, TheWindowTakesEachNewTitleOnce) {
    StatusLine status;
    EXPECT_FALSE(status.hasTitleChange());
    EXPECT_FALSE(status.takeTitleChange());
    EXPECT_EQ(status.takenTitle(), "KORVALEN");

    status.setTitle("KORVALEN \xC2\xB7 buffer 1: no timing recorded");
    status.setTitle("KORVALEN \xC2\xB7 error 53: File not found");
    EXPECT_EQ(status.title(), "KORVALEN \xC2\xB7 error 53: File not found");
    EXPECT_TRUE(status.hasTitleChange());
    EXPECT_TRUE(status.takeTitleChange());
    EXPECT_EQ(status.takenTitle(), "KORVALEN \xC2\xB7 error 53: File not found") << "the newest, not each";
    EXPECT_FALSE(status.takeTitleChange());

    status.setTitle("KORVALEN \xC2\xB7 error 53: File not found");
    EXPECT_FALSE(status.hasTitleChange()) << "the same title is no change";
    status.setTitle(std::string(1000, 'x'));  // longer than the room kept: still whole
    EXPECT_TRUE(status.takeTitleChange());
    EXPECT_EQ(status.takenTitle(), std::string(1000, 'x'));
}

// The logic sets titles as fast as it can while the window takes them: the
// window sees whole titles only, never an older one after a newer, and the
// last one in the end.
TEST(StatusLine, TitlesCrossBetweenThreadsWholeAndInOrder) {
    constexpr int kTitles = 200'000;
    StatusLine status;
    const auto titleOf = [](int n) {
        return "KORVALEN \xC2\xB7 buffer 1: " + std::to_string(n) + " samples";
    };
    std::thread logic([&] {
        for (int n = 1; n <= kTitles; ++n) status.setTitle(titleOf(n));
    });
    int lastSeen = 0;
    int taken = 0;
    bool whole = true;
    while (lastSeen < kTitles && whole) {
        if (!status.takeTitleChange()) continue;
        ++taken;
        const std::string& title = status.takenTitle();
        const int n = std::stoi(title.substr(title.find(": ") + 2));
        whole = title == titleOf(n) && n > lastSeen;
        lastSeen = n;
    }
    logic.join();
    EXPECT_TRUE(whole) << "after title " << lastSeen;
    EXPECT_EQ(lastSeen, kTitles);
    EXPECT_GT(taken, 0);
}

}  // namespace
}  // namespace korvalen
