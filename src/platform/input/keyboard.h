#pragma once
// The keyboard queue between a frontend (producer, any one thread) and the
// logic (consumer, the logic thread): a lock-free single-producer,
// single-consumer ring. poll() with nothing waiting is one atomic load.
// Ctrl+Break and a window close travel in the same atomic word as the
// queue's write count, so that the same load notices them.
//
// Key waits block on that word (std::atomic::wait, a futex) and wake the
// moment a key arrives, so an idle program uses no processor.
//
// A KeyFeeder (the headless key script) may be attached: it is called on the
// logic thread whenever a read finds the queue empty, and may push keys then.
//
// A presenter learns when the logic has come to rest: logicWaiting() is true
// while the logic is blocked at a key wait with nothing pushed since, and a
// KeyWaitListener is told on the logic thread each time a wait blocks. So the
// window can sleep while the logic waits and show its last change at once.

#include <array>
#include <atomic>
#include <cstdint>

#include "platform/input/key.h"

namespace korvalen {

enum class KeyRead {
    kPoll,  // a read that must not wait (sampling loops)
    kWait,  // a key wait (menu, views, error screen, listing, prompts)
};

class KeyFeeder {
public:
    virtual ~KeyFeeder() = default;
    // Called when a read finds the queue empty; may push keys or throw ProgramEnd.
    virtual void onQueueEmpty(KeyRead read) = 0;
    // Called after a key has been taken from the queue.
    virtual void onKeyTaken() {}
};

class KeyWaitListener {
public:
    virtual ~KeyWaitListener() = default;
    // Called on the logic thread as a key wait is about to block, after
    // everything the logic did before it; must not wait itself.
    virtual void onKeyWait() = 0;
};

class Keyboard {
public:
    static constexpr std::uint32_t kCapacity = 4096;

    // --- producer side ---
    // False when the queue is full (the key is not taken; the producer keeps it).
    [[nodiscard]] bool push(Key key);
    void raiseBreak();    // Ctrl+Break: the logic ends after "*Break*"
    void requestClose();  // the window was closed: the logic ends as with Q
    // True while the logic is blocked at a key wait and nothing has been pushed
    // since; what the logic changed before it blocked is then visible to the caller.
    [[nodiscard]] bool logicWaiting() const {
        const std::uint64_t blockedAt = blockedAt_.load(std::memory_order_acquire);
        return blockedAt != kNotBlocked && blockedAt == published_.load(std::memory_order_acquire);
    }

    // --- consumer side (logic thread) ---
    // Never waits. Empty key when nothing is waiting. Throws BreakSignal or ProgramEnd.
    [[nodiscard]] Key poll() {
        // The sampling loops poll once per sample: nothing waiting costs one
        // relaxed load, which leaves the loop's own values in registers; the
        // acquire that makes a pushed key visible is taken only when one is there.
        const std::uint64_t published = published_.load(std::memory_order_relaxed);
        if (published == consumedLocal_ && feeder_ == nullptr) [[likely]]
            return {};
        std::atomic_thread_fence(std::memory_order_acquire);
        return pollSlow(published);
    }
    // Waits until a key arrives. Throws BreakSignal or ProgramEnd.
    [[nodiscard]] Key wait();
    // Raises BreakSignal/ProgramEnd if one is pending, without touching the keys.
    void checkInterrupts();
    // Whether the program has been asked to end (the window closed, an ending
    // signal), without raising: for a capture that stops at that moment as it
    // would at a key, and is then kept.
    [[nodiscard]] bool endRequested() const {
        return (published_.load(std::memory_order_relaxed) & kCloseBit) != 0;
    }
    // Whether Break or the end is pending, without raising it: one relaxed
    // load, for a wait that does not read keys (the Z pause) to stop early.
    [[nodiscard]] bool interruptPending() const {
        return (published_.load(std::memory_order_relaxed) & (kBreakBit | kCloseBit)) != 0;
    }
    // Empties the queue (the break handling does this).
    void discardAll();

    void setFeeder(KeyFeeder* feeder) { feeder_ = feeder; }
    // Set while the logic is not running.
    void setWaitListener(KeyWaitListener* listener) { waitListener_ = listener; }

private:
    static constexpr std::uint64_t kBreakBit = std::uint64_t{1} << 63;
    static constexpr std::uint64_t kCloseBit = std::uint64_t{1} << 62;
    static constexpr std::uint64_t kCountMask = kCloseBit - 1;
    static constexpr std::uint64_t kNotBlocked = ~std::uint64_t{0};  // never a published value

    [[nodiscard]] Key pollSlow(std::uint64_t published);
    [[nodiscard]] Key take(std::uint64_t published);
    void handleFlags(std::uint64_t published);

    std::array<Key, kCapacity> ring_{};
    std::atomic<std::uint64_t> published_{0};  // keys pushed (low bits) and the two flags
    std::atomic<std::uint64_t> consumed_{0};   // keys taken; read by the producer to see free room
    std::uint64_t consumedLocal_ = 0;          // the consumer's own copy
    KeyFeeder* feeder_ = nullptr;
    // The published word the logic's key wait blocked on, or kNotBlocked.
    std::atomic<std::uint64_t> blockedAt_{kNotBlocked};
    KeyWaitListener* waitListener_ = nullptr;
};

}  // namespace korvalen
