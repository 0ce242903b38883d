#include "platform/port/sigrok/sigrok_log.h"

#include <libsigrok/libsigrok.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "platform/terminal_text.h"

namespace korvalen::sigrok {
namespace {

// libsigrok logs from any thread: its own and the acquisition's.
std::mutex logMutex;
std::string lastLine;
std::atomic<bool> echoErrors{false};

int keepLogLine(void* /*data*/, int level, const char* format, va_list args) {
    if (level > SR_LOG_WARN) return SR_OK;
    char line[512];
    std::vsnprintf(line, sizeof line, format, args);
    // A driver's message may quote what a device says of itself (its name,
    // its firmware's answers): shown, it must not act on the terminal.
    std::string text = terminalText(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    if (level <= SR_LOG_ERR && echoErrors.load(std::memory_order_relaxed))
        std::fprintf(stderr, "korvalen: sigrok: %s\n", text.c_str());
    const std::lock_guard lock(logMutex);
    lastLine = std::move(text);
    return SR_OK;
}

}  // namespace

void installLog() {
    sr_log_callback_set(keepLogLine, nullptr);
}

void clearLastLogLine() {
    const std::lock_guard lock(logMutex);
    lastLine.clear();
}

void echoLogErrors(bool on) {
    echoErrors.store(on, std::memory_order_relaxed);
}

std::string lastLogLine() {
    const std::lock_guard lock(logMutex);
    return lastLine;
}

std::string failureText(const std::string& what, int rc) {
    const std::string line = lastLogLine();
    return what + ": " + (line.empty() ? std::string(sr_strerror(rc)) : line);
}

}  // namespace korvalen::sigrok
