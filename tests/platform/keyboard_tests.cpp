/*
 * Checks the bounded queue that carries keys from the thread that receives them to the one that
 * reads them. A push is refused when the queue is full; poll returns at once, with the empty key
 * if there is nothing, and wait blocks until a key comes. A break or a close reaches the reader as
 * an exception from its next read. On an empty queue a feeder may push a key or throw, and a
 * listener is told when a wait blocks.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/errors.h"
#include "platform/input/keyboard.h"

namespace korvalen {
namespace {

using namespace std::chrono_literals;

// Records every empty read and can hand out keys on it.
class RecordingFeeder final : public KeyFeeder {
public:
    explicit RecordingFeeder(Keyboard& keyboard) : keyboard_(keyboard) {}
    // Runs inside the read that found the queue empty and pushes into that same keyboard, so the
    // read must allow a push from within this call and look at the queue again afterwards.
    void onQueueEmpty(KeyRead read) override {
        reads.push_back(read);
        // Hands out one key per empty read; the others stay for later reads.
        if (!toGive.empty()) {
            ASSERT_TRUE(keyboard_.push(toGive.front()));
            toGive.erase(toGive.begin());
        }
    }
    std::vector<KeyRead> reads;
    std::vector<Key> toGive;

private:
    Keyboard& keyboard_;
};

TEST(KeyboardTest, PollGivesKeysInTheOrderTyped) {
    Keyboard keyboard;
    const std::vector<Key> typed{Key::character('A'), Key::extended(scan::kLeft), Key::character('b'),
                                 Key::character(ctl::kEnter)};
    for (const Key key : typed) ASSERT_TRUE(keyboard.push(key));
    for (const Key key : typed) EXPECT_EQ(keyboard.poll(), key);
    EXPECT_TRUE(keyboard.poll().empty());
}

TEST(KeyboardTest, PollOnAnEmptyQueueGivesTheEmptyKey) {
    Keyboard keyboard;
    const Key key = keyboard.poll();
    EXPECT_TRUE(key.empty());
    EXPECT_EQ(key.text(), "");
}

TEST(KeyboardTest, FullQueueRefusesUntilAKeyIsTaken) {
    Keyboard keyboard;
    for (std::uint32_t i = 0; i < Keyboard::kCapacity; ++i) {
        ASSERT_TRUE(keyboard.push(Key::character(static_cast<char>('A' + i % 26)))) << i;
    }
    // Taking one key frees exactly one place: the exclamation mark, refused here, fits after the
    // next poll, and the question mark after it is refused again.
    EXPECT_FALSE(keyboard.push(Key::character('!')));
    EXPECT_EQ(keyboard.poll(), Key::character('A'));
    EXPECT_TRUE(keyboard.push(Key::character('!')));
    EXPECT_FALSE(keyboard.push(Key::character('?')));
    // The refused keys left nothing behind and the ring wrapped round in order.
    for (std::uint32_t i = 1; i < Keyboard::kCapacity; ++i) {
        ASSERT_EQ(keyboard.poll(), Key::character(static_cast<char>('A' + i % 26))) << i;
    }
    EXPECT_EQ(keyboard.poll(), Key::character('!'));
    EXPECT_TRUE(keyboard.poll().empty());
}

TEST(KeyboardTest, WaitWakesWhenAnotherThreadPushes) {
    Keyboard keyboard;
    std::jthread producer([&keyboard] {
        // The pause gives the reader time to block first. The test also holds if it has not,
        // because wait then finds the key ready.
        std::this_thread::sleep_for(20ms);
        ASSERT_TRUE(keyboard.push(Key::character('K')));
    });
    EXPECT_EQ(keyboard.wait(), Key::character('K'));
}

// The window sleeps while the logic waits: it is told as each wait blocks
// (after what the logic drew before it), and the logic counts as waiting only
// until the next key is pushed, not until it wakes.
TEST(KeyboardTest, APresenterLearnsWhenTheLogicWaitsAndWhenItNoLongerDoes) {
    struct Listener final : KeyWaitListener {
        explicit Listener(Keyboard& keyboard) : keyboard_(keyboard) {}
        void onKeyWait() override {
            // Read on the waiting thread itself, and stored before the count goes up: the test
            // wakes on the count and must find this value already set.
            waitingWhenTold = keyboard_.logicWaiting();
            blocks.fetch_add(1);
            blocks.notify_one();
        }
        Keyboard& keyboard_;
        std::atomic<bool> waitingWhenTold{false};
        std::atomic<int> blocks{0};
    };
    Keyboard keyboard;
    Listener listener(keyboard);
    keyboard.setWaitListener(&listener);
    EXPECT_FALSE(keyboard.logicWaiting());
    ASSERT_TRUE(keyboard.push(Key::character('A')));

    std::jthread logic([&keyboard] {
        EXPECT_EQ(keyboard.wait(), Key::character('A'));  // a key ready: no block
        EXPECT_EQ(keyboard.wait(), Key::character('B'));
    });
    // Returns at once if the count has already left 0, so a block that happens before this line is
    // not missed.
    listener.blocks.wait(0);
    EXPECT_TRUE(listener.waitingWhenTold);
    EXPECT_TRUE(keyboard.logicWaiting());
    ASSERT_TRUE(keyboard.push(Key::character('B')));
    EXPECT_FALSE(keyboard.logicWaiting());
    // The count is compared only after the thread has ended, when no further wait can raise it.
    // Two waits give one block, since the first found its key ready.
    logic.join();
    EXPECT_EQ(listener.blocks, 1);
    EXPECT_FALSE(keyboard.logicWaiting());
}

TEST(KeyboardTest, WaitWakesWhenAnotherThreadBreaks) {
    Keyboard keyboard;
    std::jthread producer([&keyboard] {
        std::this_thread::sleep_for(20ms);
        keyboard.raiseBreak();
    });
    EXPECT_THROW((void)keyboard.wait(), BreakSignal);
}

// A break overrides keys typed before it: the poll throws although A is waiting, and A and B are
// both dropped.
TEST(KeyboardTest, BreakThrowsOnceAndEmptiesTheQueue) {
    Keyboard keyboard;
    ASSERT_TRUE(keyboard.push(Key::character('A')));
    ASSERT_TRUE(keyboard.push(Key::character('B')));
    keyboard.raiseBreak();
    EXPECT_THROW((void)keyboard.poll(), BreakSignal);
    EXPECT_TRUE(keyboard.poll().empty());
    // The break is taken once; keys typed afterwards arrive as usual.
    ASSERT_TRUE(keyboard.push(Key::character('C')));
    EXPECT_EQ(keyboard.wait(), Key::character('C'));
}

TEST(KeyboardTest, EveryReadNoticesABreak) {
    struct Case {
        const char* name;
        void (*read)(Keyboard&);
    };
    const Case cases[] = {
        {"poll", [](Keyboard& k) { (void)k.poll(); }},
        {"wait", [](Keyboard& k) { (void)k.wait(); }},
        {"checkInterrupts", [](Keyboard& k) { k.checkInterrupts(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each way of reading needs a fresh keyboard, since the first read that meets a break uses
        // it up.
        Keyboard keyboard;
        ASSERT_TRUE(keyboard.push(Key::character('A')));
        keyboard.raiseBreak();
        EXPECT_THROW(c.read(keyboard), BreakSignal);
        EXPECT_TRUE(keyboard.poll().empty());
    }
}

// checkInterrupts takes no key, so it can be called between reads without losing input.
TEST(KeyboardTest, CheckInterruptsLeavesTheKeysWhenNothingIsPending) {
    Keyboard keyboard;
    ASSERT_TRUE(keyboard.push(Key::character('A')));
    keyboard.checkInterrupts();
    EXPECT_EQ(keyboard.poll(), Key::character('A'));
}

// A close is not used up as a break is: three reads in a row throw, and the A still queued is not
// handed out.
TEST(KeyboardTest, CloseEndsEveryReadFromThenOn) {
    Keyboard keyboard;
    ASSERT_TRUE(keyboard.push(Key::character('A')));
    keyboard.requestClose();
    EXPECT_THROW((void)keyboard.poll(), ProgramEnd);
    EXPECT_THROW((void)keyboard.wait(), ProgramEnd);
    EXPECT_THROW(keyboard.checkInterrupts(), ProgramEnd);
}

TEST(KeyboardTest, DiscardAllEmptiesTheQueue) {
    Keyboard keyboard;
    ASSERT_TRUE(keyboard.push(Key::character('A')));
    ASSERT_TRUE(keyboard.push(Key::character('B')));
    keyboard.discardAll();
    EXPECT_TRUE(keyboard.poll().empty());
    ASSERT_TRUE(keyboard.push(Key::character('C')));
    EXPECT_EQ(keyboard.poll(), Key::character('C'));
}

TEST(KeyboardTest, FeederIsAskedOnlyWhenTheQueueIsEmpty) {
    Keyboard keyboard;
    RecordingFeeder feeder(keyboard);
    keyboard.setFeeder(&feeder);

    EXPECT_TRUE(keyboard.poll().empty());
    ASSERT_TRUE(keyboard.push(Key::character('A')));
    EXPECT_EQ(keyboard.poll(), Key::character('A'));
    // One entry for two polls: the second found A in the queue and did not ask the feeder.
    EXPECT_EQ(feeder.reads, (std::vector<KeyRead>{KeyRead::kPoll}));

    feeder.toGive = {Key::character('W'), Key::character('P')};
    EXPECT_EQ(keyboard.wait(), Key::character('W'));
    EXPECT_EQ(keyboard.poll(), Key::character('P'));
    // The wait found nothing, was given W and returned it. That emptied the queue again, so the
    // poll had to ask once more to get P.
    EXPECT_EQ(feeder.reads, (std::vector<KeyRead>{KeyRead::kPoll, KeyRead::kWait, KeyRead::kPoll}));
}

// The exception passes through the read to its caller, and the second read shows that the keyboard
// can still be used after one has left it this way.
TEST(KeyboardTest, FeederMayEndTheProgramAtAnEmptyRead) {
    struct EndingFeeder final : KeyFeeder {
        void onQueueEmpty(KeyRead) override { throw ProgramEnd{}; }
    } feeder;
    Keyboard keyboard;
    keyboard.setFeeder(&feeder);
    EXPECT_THROW((void)keyboard.wait(), ProgramEnd);
    EXPECT_THROW((void)keyboard.poll(), ProgramEnd);
}

}  // namespace
}  // namespace korvalen
