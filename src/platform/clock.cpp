#include "platform/clock.h"

#include <time.h>

#include <cctype>
#include <chrono>
#include <cstdio>

namespace korvalen {

LocalTime SystemClock::now() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
    const auto microsecond = std::chrono::duration_cast<std::chrono::microseconds>(since - seconds).count();
    const time_t whole = static_cast<time_t>(seconds.count());
    struct tm local {};
    localtime_r(&whole, &local);
    return LocalTime{local.tm_year + 1900,
                     local.tm_mon + 1,
                     local.tm_mday,
                     local.tm_hour,
                     local.tm_min,
                     local.tm_sec,
                     static_cast<int>(microsecond)};
}

std::string formatDate(const LocalTime& time) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", time.month, time.day, time.year);
    return text;
}

std::string formatTime(const LocalTime& time) {
    int total = (time.hour * 60 + time.minute) * 60 + time.second + (time.microsecond >= 500'000 ? 1 : 0);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", total / 3600, total / 60 % 60, total % 60);
    return text;
}

bool parseClockSetting(const std::string& text, LocalTime& out) {
    LocalTime t{};
    int consumed = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &t.year, &t.month, &t.day, &t.hour, &t.minute,
                    &t.second, &consumed) != 6) {
        return false;
    }
    std::string rest = text.substr(static_cast<std::size_t>(consumed));
    if (!rest.empty()) {
        if (rest.size() != 3 || rest[0] != '.' || !std::isdigit(static_cast<unsigned char>(rest[1])) ||
            !std::isdigit(static_cast<unsigned char>(rest[2]))) {
            return false;
        }
        t.microsecond = ((rest[1] - '0') * 10 + (rest[2] - '0')) * 10'000;
    }
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 ||
        t.second > 59 || t.hour < 0 || t.minute < 0 || t.second < 0 || t.year < 1 || t.year > 9999) {
        return false;
    }
    out = t;
    return true;
}

}  // namespace korvalen
