#include "app/end_signals.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <system_error>

#include "platform/input/keyboard.h"

namespace korvalen {

namespace {

[[nodiscard]] sigset_t endingSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&set, number);
    return set;
}

// `timeout`, and supervisors like it, send their signal to the program and
// again to its process group: the same signal from the same sender this soon
// after the first is that one request delivered twice, not a second.
constexpr auto kSameRequestWithin = std::chrono::milliseconds(500);

struct Request {
    std::uint32_t number = 0;
    std::uint32_t sender = 0;
    std::chrono::steady_clock::time_point at;
};

[[nodiscard]] bool isRepeatOf(const Request& first, const signalfd_siginfo& info) {
    return info.ssi_signo == first.number && info.ssi_pid == first.sender &&
           std::chrono::steady_clock::now() - first.at < kSameRequestWithin;
}

[[noreturn]] void failed(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// The signal's own default action, now: the process ends as killed by it.
[[noreturn]] void endByDefaultAction(int number) {
    std::signal(number, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, number);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(number);
    std::_Exit(128 + number);  // should the signal not end it after all
}

}  // namespace

EndSignals::EndSignals(Keyboard& keyboard) {
    const sigset_t set = endingSignals();
    if (::pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) failed("blocking the ending signals");
    signals_.reset(::signalfd(-1, &set, SFD_CLOEXEC));
    if (!signals_.valid()) failed("signalfd");
    stop_.reset(::eventfd(0, EFD_CLOEXEC));
    if (!stop_.valid()) failed("eventfd");
    watcher_ = std::thread([this, &keyboard] { watch(keyboard); });
}

EndSignals::~EndSignals() {
    const std::uint64_t one = 1;
    (void)::write(stop_.get(), &one, sizeof one);
    watcher_.join();
    // The signals stay blocked: one that comes now, as the program returns, changes nothing.
}

void EndSignals::watch(Keyboard& keyboard) const {
    std::array<pollfd, 2> watched{{{signals_.get(), POLLIN, 0}, {stop_.get(), POLLIN, 0}}};
    std::optional<Request> endRequest;
    while (true) {
        if (::poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if ((watched[1].revents & POLLIN) != 0) return;
        signalfd_siginfo info{};
        if (::read(signals_.get(), &info, sizeof info) != static_cast<ssize_t>(sizeof info)) continue;
        // A second one means the first found the logic stuck where it reads no
        // key (a host call that does not come back): it ends the program now.
        if (endRequest) {
            if (isRepeatOf(*endRequest, info)) continue;
            endByDefaultAction(static_cast<int>(info.ssi_signo));
        }
        keyboard.requestClose();
        endRequest = Request{info.ssi_signo, info.ssi_pid, std::chrono::steady_clock::now()};
    }
}

}  // namespace korvalen
