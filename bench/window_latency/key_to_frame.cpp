// Key-to-frame time of a window under an X server: presses a key with XTEST
// and times how long until the window's contents change (the first damage
// the X server reports), again and again. Prints min, median, mean and max in
// milliseconds. A measuring tool for bench/window_latency/measure.sh.
//
//   key_to_frame WINDOW_NAME [PRESSES] [KEYSYM...]
//
// The keys are pressed in turn, round and round (default: 50 presses of space).

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <optional>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A window whose title is `name`, or `name` and a blank and more (KORVALEN's
// title goes on with the status of its buffers).
Window findWindow(Display* display, Window under, const char* name) {
    char* title = nullptr;
    if (XFetchName(display, under, &title) != 0 && title != nullptr) {
        const std::size_t length = std::strlen(name);
        const bool match =
            std::strncmp(title, name, length) == 0 && (title[length] == '\0' || title[length] == ' ');
        XFree(title);
        if (match) return under;
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, under, &root, &parent, &children, &count) == 0) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && found == 0; ++i) found = findWindow(display, children[i], name);
    if (children != nullptr) XFree(children);
    return found;
}

// Waits for the next damage report; false after `timeout`.
bool awaitDamage(Display* display, int damageEventBase, std::chrono::milliseconds timeout) {
    const auto until = Clock::now() + timeout;
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == damageEventBase + XDamageNotify) return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0) return false;
        pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
        poll(&descriptor, 1, static_cast<int>(left));
    }
}

void drainDamage(Display* display, Damage damage, int damageEventBase) {
    XDamageSubtract(display, damage, None, None);
    XSync(display, False);
    while (awaitDamage(display, damageEventBase, std::chrono::milliseconds(0))) {
        XDamageSubtract(display, damage, None, None);
        XSync(display, False);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: key_to_frame WINDOW_NAME [PRESSES] [KEYSYM...]\n");
        return 2;
    }
    const char* name = argv[1];
    const int presses = argc > 2 ? std::atoi(argv[2]) : 50;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "key_to_frame: no X display\n");
        return 1;
    }
    int damageEventBase = 0;
    int damageErrorBase = 0;
    int xtest[4];
    if (!XDamageQueryExtension(display, &damageEventBase, &damageErrorBase) ||
        !XTestQueryExtension(display, &xtest[0], &xtest[1], &xtest[2], &xtest[3])) {
        std::fprintf(stderr, "key_to_frame: the X server lacks DAMAGE or XTEST\n");
        return 1;
    }
    Window window = 0;
    for (int tries = 0; tries < 200 && window == 0; ++tries) {
        window = findWindow(display, DefaultRootWindow(display), name);
        if (window == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (window == 0) {
        std::fprintf(stderr, "key_to_frame: no window named %s\n", name);
        return 1;
    }
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    std::vector<KeyCode> codes;
    for (int at = 3; at < argc; ++at) codes.push_back(XKeysymToKeycode(display, XStringToKeysym(argv[at])));
    if (codes.empty()) codes.push_back(XKeysymToKeycode(display, XStringToKeysym("space")));
    const Damage damage = XDamageCreate(display, window, XDamageReportNonEmpty);

    std::vector<double> milliseconds;
    for (int press = 0; press < presses; ++press) {
        // Let the last frame and anything after it settle.
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        drainDamage(display, damage, damageEventBase);
        const KeyCode code = codes[static_cast<std::size_t>(press) % codes.size()];
        const auto start = Clock::now();
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        XFlush(display);
        if (!awaitDamage(display, damageEventBase, std::chrono::milliseconds(2000))) {
            std::fprintf(stderr, "key_to_frame: press %d showed nothing within 2 s\n", press + 1);
            continue;
        }
        milliseconds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    if (milliseconds.empty()) return 1;
    std::sort(milliseconds.begin(), milliseconds.end());
    const double mean = std::accumulate(milliseconds.begin(), milliseconds.end(), 0.0) /
                        static_cast<double>(milliseconds.size());
    std::printf("%s: %zu presses  min %.2f  median %.2f  mean %.2f  max %.2f ms\n", name, milliseconds.size(),
                milliseconds.front(), milliseconds[milliseconds.size() / 2], mean, milliseconds.back());
    XDamageDestroy(display, damage);
    XCloseDisplay(display);
    return 0;
}
