/*
 * Hands keys over through counts that only grow, with a slot being the count modulo the capacity.
 * push() fills the slot before it publishes the count, and take() reads the slot before it gives
 * it back through consumed_. A raised flag makes the published word differ from consumedLocal_, so
 * even an empty queue leads a read into take(), where handleFlags() throws before any slot is
 * read.
 */
#include "platform/input/keyboard.h"

#include "platform/errors.h"

namespace korvalen {

bool Keyboard::push(Key key) {
    const std::uint64_t published = published_.load(std::memory_order_relaxed);
    const std::uint64_t count = published & kCountMask;
    // With 4096 keys pushed and none taken the next would overwrite slot 0; one taken key frees
    // it.
    if (count - consumed_.load(std::memory_order_acquire) >= kCapacity) return false;
    ring_[count % kCapacity] = key;
    // An atomic add, since the logic thread may be clearing the Break bit in the same word.
    published_.fetch_add(1, std::memory_order_release);
    published_.notify_one();
    return true;
}

void Keyboard::raiseBreak() {
    published_.fetch_or(kBreakBit, std::memory_order_release);
    published_.notify_one();
}

void Keyboard::requestClose() {
    published_.fetch_or(kCloseBit, std::memory_order_release);
    published_.notify_one();
}

Key Keyboard::pollSlow(std::uint64_t published) {
    if (published == consumedLocal_) {
        feeder_->onQueueEmpty(KeyRead::kPoll);
        published = published_.load(std::memory_order_acquire);
        if (published == consumedLocal_) return {};
    }
    return take(published);
}

Key Keyboard::wait() {
    for (;;) {
        const std::uint64_t published = published_.load(std::memory_order_acquire);
        if (published != consumedLocal_) return take(published);
        if (feeder_ != nullptr) {
            feeder_->onQueueEmpty(KeyRead::kWait);
            if (published_.load(std::memory_order_acquire) != consumedLocal_) continue;
            // A feeder that has nothing more to give ends the run itself; it
            // never leaves a wait hanging.
        }
        // Stored before the listener is told, so that logicWaiting() can already be true for it. A
        // push after the load above is not lost: the wait returns at once when the word no longer
        // equals `published`.
        blockedAt_.store(published, std::memory_order_release);
        if (waitListener_ != nullptr) waitListener_->onKeyWait();
        published_.wait(published, std::memory_order_acquire);
        blockedAt_.store(kNotBlocked, std::memory_order_relaxed);
    }
}

void Keyboard::checkInterrupts() {
    handleFlags(published_.load(std::memory_order_acquire));
}

void Keyboard::discardAll() {
    consumedLocal_ = published_.load(std::memory_order_acquire) & kCountMask;
    consumed_.store(consumedLocal_, std::memory_order_release);
}

Key Keyboard::take(std::uint64_t published) {
    handleFlags(published);
    const Key key = ring_[consumedLocal_ % kCapacity];
    ++consumedLocal_;
    consumed_.store(consumedLocal_, std::memory_order_release);
    if (feeder_ != nullptr) feeder_->onKeyTaken();
    return key;
}

void Keyboard::handleFlags(std::uint64_t published) {
    // The close bit is never cleared, so later reads throw again, while Break is cleared and
    // raised once.
    if ((published & kCloseBit) != 0) throw ProgramEnd{};
    if ((published & kBreakBit) != 0) {
        published_.fetch_and(~kBreakBit, std::memory_order_acq_rel);
        discardAll();
        throw BreakSignal{};
    }
}

}  // namespace korvalen
