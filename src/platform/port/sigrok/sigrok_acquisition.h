#pragma once
// One run of libsigrok's session for a device: sr_session_start and
// sr_session_run on a thread of its own, its datafeed remapped into a ring.
//
// The thread pushes a GMainContext of its own before it starts the session.
// Without it libsigrok takes the process-wide default context, and a stop
// that comes before the thread is inside sr_session_run runs on the calling
// thread, whose end-of-stream callback would then write into the ring from
// the wrong side.
//
// A run outlives a capture: between captures (A's cycles, a quick second D)
// it keeps streaming, so that the next capture goes on with the next sample,
// and it stops by itself once no capture has taken samples for a while. A
// timer on the thread's own context decides that, outside any callback.
//
// Nothing here waits for libsigrok without a limit: a driver can spin in its
// thread for ever (a network peer gone, say); such a thread is left running
// and keeps everything it uses.

#include <libsigrok/libsigrok.h>

#include <cstddef>
#include <memory>
#include <thread>

#include "platform/port/sample_ring.h"
#include "platform/port/sigrok/channel_map.h"
#include "platform/port/sigrok/sigrok_library.h"

namespace korvalen::sigrok {

class Acquisition {
public:
    Acquisition(std::shared_ptr<Library> library, sr_dev_inst* device, const ChannelMap& map,
                std::size_t ringCapacity);
    ~Acquisition();
    Acquisition(const Acquisition&) = delete;
    Acquisition& operator=(const Acquisition&) = delete;

    [[nodiscard]] SampleRing& ring();
    // A capture takes samples again; false when the run is ending or over.
    [[nodiscard]] bool resume();
    // No capture takes samples now.
    void pause() noexcept;
    // Asks the run to stop, without waiting for it.
    void requestStop() noexcept;
    // Stops the run and waits a bounded time for its thread; false when the
    // thread did not end and was left running.
    [[nodiscard]] bool finish();
    // The stream ended without being asked to: the device went away, or the
    // session could not start.
    [[nodiscard]] bool endedUnasked() const;

    // What the thread and its callbacks share with the owner (defined in the .cpp).
    struct Shared;

private:
    static void run(const std::shared_ptr<Shared>& shared);

    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

}  // namespace korvalen::sigrok
