#include "platform/port/sigrok/sigrok_acquisition.h"

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/port/sigrok/sigrok_log.h"

namespace korvalen::sigrok {
namespace {

using namespace std::chrono_literals;

// How long a stream goes on with no capture taking samples, and how often
// that is looked at.
constexpr std::int64_t kLingerNs = 2'000'000'000;
constexpr guint kLingerCheckMs = 250;
// The longest the logic thread waits for a session start in progress, and
// for the thread to end once asked to stop (a stop takes well under 3 ms).
constexpr auto kStartWait = 500ms;
constexpr auto kLockPoll = 1ms;
constexpr auto kEndWait = 2s;

enum Use : int { kCapturing, kIdle, kStopping };

}  // namespace

struct Acquisition::Shared {
    Shared(std::shared_ptr<Library> owner, sr_dev_inst* instance, const ChannelMap& channelMap,
           std::size_t capacity)
        : library(std::move(owner)), device(instance), map(channelMap), ring(capacity) {
        // The stall limit counts from here until the first delivery.
        ring.markStart(SampleRing::nowNs());
    }

    const std::shared_ptr<Library> library;
    sr_dev_inst* const device;
    const ChannelMap map;
    SampleRing ring;

    std::atomic<int> use{kCapturing};
    std::atomic<std::int64_t> idleSinceNs{0};
    std::atomic<bool> stopAsked{false};
    // A session is stopped once: a second stop could reach the driver again
    // while the first is still under way.
    std::atomic<bool> stopSent{false};
    std::atomic<bool> endedUnasked{false};

    // Keeps a stop from the logic thread apart from a session start in progress.
    std::mutex control;
    sr_session* session = nullptr;  // while it runs; guarded by control

    std::mutex doneMutex;
    std::condition_variable doneSignal;
    bool done = false;
};

namespace {

void stopOnce(Acquisition::Shared& shared, sr_session* session) {
    if (!shared.stopSent.exchange(true)) sr_session_stop(session);
}

void onPacket(const sr_dev_inst* /*device*/, const sr_datafeed_packet* packet, void* data) {
    auto& shared = *static_cast<Acquisition::Shared*>(data);
    if (packet->type == SR_DF_LOGIC) {
        const auto* logic = static_cast<const sr_datafeed_logic*>(packet->payload);
        const std::size_t unit = logic->unitsize;
        if (unit == 0) return;
        const auto* bytes = static_cast<const std::uint8_t*>(logic->data);
        const std::uint64_t count = logic->length / unit;
        const std::int64_t now = SampleRing::nowNs();
        if (unit == 1 && shared.map.firstByteOnly()) {
            const auto& table = shared.map.firstByteTable();
            shared.ring.publish(
                count, [&](std::uint64_t k) { return table[bytes[k]]; }, now);
        } else {
            shared.ring.publish(
                count, [&](std::uint64_t k) { return shared.map.sampleOf(bytes + k * unit, unit); }, now);
        }
    } else if (packet->type == SR_DF_END) {
        if (!shared.stopAsked.load()) shared.endedUnasked.store(true);
        shared.ring.finish();
    }
}

// Runs on the acquisition thread, between the session's own events.
gboolean stopWhenUnused(gpointer data) {
    auto& shared = *static_cast<Acquisition::Shared*>(data);
    int idle = kIdle;
    if (shared.use.load() != kIdle || SampleRing::nowNs() - shared.idleSinceNs.load() < kLingerNs ||
        !shared.use.compare_exchange_strong(idle, kStopping))
        return G_SOURCE_CONTINUE;
    shared.stopAsked.store(true);
    stopOnce(shared, shared.session);
    return G_SOURCE_REMOVE;
}

// A thread starts with its creator's scheduling: under --realtime, when a
// capture starts the stream, the logic thread's real-time class and the CPU
// it has to itself. There libsigrok's thread would take turns with the
// capture, and a driver that spins (as some do when their device goes away)
// would hold that CPU with nothing left to notice.
void leaveTheCapturesScheduling(const Library& library) {
    const sched_param ordinary{};
    (void)pthread_setschedparam(pthread_self(), SCHED_OTHER, &ordinary);
    if (CPU_COUNT(&library.startCpus()) > 0)
        (void)sched_setaffinity(0, sizeof(cpu_set_t), &library.startCpus());
    // "korvalen-sigrok" in ps -L and top, apart from the logic thread.
    (void)pthread_setname_np(pthread_self(), "korvalen-sigrok");
}

}  // namespace

void Acquisition::run(const std::shared_ptr<Shared>& shared) {
    leaveTheCapturesScheduling(*shared->library);
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    GSource* linger = g_timeout_source_new(kLingerCheckMs);
    g_source_set_callback(linger, stopWhenUnused, shared.get(), nullptr);
    g_source_attach(linger, context);

    sr_session* session = nullptr;
    clearLastLogLine();
    int rc = sr_session_new(shared->library->context(), &session);
    if (rc == SR_OK) rc = sr_session_dev_add(session, shared->device);
    if (rc == SR_OK) rc = sr_session_datafeed_callback_add(session, onPacket, shared.get());
    bool started = false;
    {
        const std::lock_guard lock(shared->control);
        if (rc == SR_OK && !shared->stopAsked.load()) {
            rc = sr_session_start(session);
            started = rc == SR_OK;
            if (started) shared->session = session;
        }
    }
    if (started) {
        // A stop asked for while the start was under way found no session to stop.
        if (shared->stopAsked.load()) stopOnce(*shared, session);
        sr_session_run(session);
        const std::lock_guard lock(shared->control);
        shared->session = nullptr;
    } else if (!shared->stopAsked.load()) {
        shared->endedUnasked.store(true);
    }
    shared->ring.finish();

    g_source_destroy(linger);
    g_source_unref(linger);
    if (session != nullptr) sr_session_destroy(session);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
    {
        const std::lock_guard lock(shared->doneMutex);
        shared->done = true;
    }
    shared->doneSignal.notify_all();
}

Acquisition::Acquisition(std::shared_ptr<Library> library, sr_dev_inst* device, const ChannelMap& map,
                         std::size_t ringCapacity)
    : shared_(std::make_shared<Shared>(std::move(library), device, map, ringCapacity)),
      thread_([shared = shared_] { run(shared); }) {}

Acquisition::~Acquisition() {
    if (thread_.joinable()) static_cast<void>(finish());
}

SampleRing& Acquisition::ring() {
    return shared_->ring;
}

bool Acquisition::resume() {
    int idle = kIdle;
    return !shared_->ring.finished() && shared_->use.compare_exchange_strong(idle, kCapturing);
}

void Acquisition::pause() noexcept {
    shared_->idleSinceNs.store(SampleRing::nowNs());
    int capturing = kCapturing;
    shared_->use.compare_exchange_strong(capturing, kIdle);
}

void Acquisition::requestStop() noexcept {
    shared_->stopAsked.store(true);
    // Polled rather than a timed lock: a stop is rare, and the sanitizers
    // cannot follow the clock-based lock that a timed mutex uses.
    const auto deadline = std::chrono::steady_clock::now() + kStartWait;
    while (!shared_->control.try_lock()) {
        if (std::chrono::steady_clock::now() > deadline) return;  // the thread stops itself after its start
        std::this_thread::sleep_for(kLockPoll);
    }
    if (shared_->session != nullptr) stopOnce(*shared_, shared_->session);
    shared_->control.unlock();
}

bool Acquisition::finish() {
    if (!thread_.joinable()) return true;
    requestStop();
    std::unique_lock lock(shared_->doneMutex);
    if (shared_->doneSignal.wait_for(lock, kEndWait, [&] { return shared_->done; })) {
        lock.unlock();
        thread_.join();
        return true;
    }
    lock.unlock();
    shared_->library->keepForever();
    thread_.detach();
    return false;
}

bool Acquisition::endedUnasked() const {
    return shared_->endedUnasked.load();
}

}  // namespace korvalen::sigrok
