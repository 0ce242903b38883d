#pragma once
// The samples of a streaming device on their way from the device's thread to
// the logic thread: a single-producer single-consumer ring of eight-bit
// samples that the producer never waits on. It numbers every sample from the
// start of the stream; sample n lives in slot n mod capacity, so a producer
// that laps a slow consumer overwrites the oldest samples and the consumer,
// seeing that, jumps ahead.
//
// The producer announces how far it is about to write (claimed) before it
// writes, and what is complete (published) after. A consumer that reads
// sample n and then finds the claim more than a capacity past n cannot trust
// what it read: the slot may hold a later lap. This is a seqlock per slot,
// so the consumer never writes to the ring and the producer never reads the
// consumer's position. Each slot is stored with release and loaded with
// acquire, so that a consumer who reads a later lap's value also sees the
// claim made before it; on x86 both are plain moves.

#include <atomic>
#include <bit>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace korvalen {

class SampleRing {
public:
    // Holds at least `minimumCapacity` samples (a power of two).
    explicit SampleRing(std::size_t minimumCapacity)
        : capacity_(std::bit_ceil(minimumCapacity < 2 ? std::size_t{2} : minimumCapacity)),
          mask_(capacity_ - 1),
          slots_(std::make_unique<std::atomic<std::uint8_t>[]>(capacity_)) {}

    [[nodiscard]] std::uint64_t capacity() const { return capacity_; }

    // The clock of the delivery times: steady, in nanoseconds.
    [[nodiscard]] static std::int64_t nowNs() {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    // Producer: appends `count` samples, the k-th being sampleAt(k), and
    // records `nowNs` as the time of the latest delivery. Of a delivery
    // larger than the ring only the newest capacity samples are written.
    template <class SampleAt>
    void publish(std::uint64_t count, SampleAt&& sampleAt, std::int64_t nowNs) {
        const std::uint64_t start = published_.load(std::memory_order_relaxed);
        const std::uint64_t end = start + count;
        const std::uint64_t skip = count > capacity_ ? count - capacity_ : 0;
        claimed_.store(end, std::memory_order_relaxed);
        for (std::uint64_t k = skip; k < count; ++k)
            slots_[(start + k) & mask_].store(sampleAt(k), std::memory_order_release);
        deliveredAtNs_.store(nowNs, std::memory_order_relaxed);
        published_.store(end, std::memory_order_release);
    }

    // Producer: the stream has started (at `nowNs`) but delivered nothing yet.
    void markStart(std::int64_t nowNs) { deliveredAtNs_.store(nowNs, std::memory_order_relaxed); }

    // Producer: nothing more will come.
    void finish() { finished_.store(true, std::memory_order_release); }

    // Consumer: samples 0 .. published()-1 have been delivered.
    [[nodiscard]] std::uint64_t published() const { return published_.load(std::memory_order_acquire); }

    // Consumer: the sample numbered `index`; check overwritten(index) after.
    [[nodiscard]] std::uint8_t at(std::uint64_t index) const {
        return slots_[index & mask_].load(std::memory_order_acquire);
    }

    // Consumer: whether the sample just read with at(index) may come from a
    // later lap of the producer.
    [[nodiscard]] bool overwritten(std::uint64_t index) const {
        return claimed_.load(std::memory_order_relaxed) - index > capacity_;
    }

    [[nodiscard]] bool finished() const { return finished_.load(std::memory_order_acquire); }
    [[nodiscard]] std::int64_t deliveredAtNs() const {
        return deliveredAtNs_.load(std::memory_order_relaxed);
    }

private:
    const std::uint64_t capacity_;
    const std::uint64_t mask_;
    const std::unique_ptr<std::atomic<std::uint8_t>[]> slots_;
    // Written by the producer only; apart from the consumer's own fields, which
    // live in the port.
    alignas(64) std::atomic<std::uint64_t> claimed_{0};
    std::atomic<std::uint64_t> published_{0};
    std::atomic<std::int64_t> deliveredAtNs_{0};
    std::atomic<bool> finished_{false};
};

}  // namespace korvalen
