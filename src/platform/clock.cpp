/*
 * Reads the local time, formats and parses it, and moves it forward along the calendar. laterBy
 * carries microseconds into seconds and seconds into days, then goes through a plain day count:
 * daysFromCivil turns the date into a number, civilFromDays turns the sum back into a date.
 * Nothing here keeps state between calls.
 */
#include "platform/clock.h"

#include <time.h>

#include <cctype>
#include <chrono>
#include <cstdio>

namespace korvalen {

namespace {

constexpr std::int64_t kMicrosecondsPerSecond = 1'000'000;
constexpr std::int64_t kSecondsPerDay = 86'400;

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar, and
// back (the well-known era arithmetic: 400 years are 146,097 days).
[[nodiscard]] std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day) {
    // Years run from March here, so a leap day is the last day of its year and shifts no later
    // month. January and February count to the year before.
    year -= month <= 2 ? 1 : 0;
    // Integer division cuts towards zero, so negative years are moved down first: year -1 gives
    // era -1 and yearOfEra 399.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    // Day of the March-based year, from 0: 1 March gives 2 / 5 + 0 = 0, 1 January gives 1532 / 5 +
    // 0 = 306.
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146'097 + static_cast<std::int64_t>(dayOfEra) - 719'468;
}

void civilFromDays(std::int64_t days, LocalTime& time) {
    days += 719'468;
    const std::int64_t era = (days >= 0 ? days : days - 146'096) / 146'097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146'097);
    // Takes the leap days out before dividing by 365. The last day of an era, 146096, gives 145999
    // / 365 = 399, not 400.
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned shiftedMonth = (5 * dayOfYear + 2) / 153;
    time.day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    time.month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    time.year =
        static_cast<int>(static_cast<std::int64_t>(yearOfEra) + era * 400 + (time.month <= 2 ? 1 : 0));
}

}  // namespace

LocalTime SystemClock::now() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
    // Subtracting the whole seconds leaves only the fraction, so the value fits the microsecond
    // field.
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
    // Rounding happens on the total, so it carries into minutes and hours: 10:59:59.5 becomes
    // 39600, shown as 11:00:00.
    int total = (time.hour * 60 + time.minute) * 60 + time.second + (time.microsecond >= 500'000 ? 1 : 0);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", total / 3600, total / 60 % 60, total % 60);
    return text;
}

bool parseClockSetting(const std::string& text, LocalTime& out) {
    LocalTime t{};
    int consumed = 0;
    // %n adds nothing to the count sscanf returns; consumed marks where the optional fraction
    // starts.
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
        // Hundredths become microseconds: ".25" gives 250000.
        t.microsecond = ((rest[1] - '0') * 10 + (rest[2] - '0')) * 10'000;
    }
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 ||
        t.second > 59 || t.hour < 0 || t.minute < 0 || t.second < 0 || t.year < 1 || t.year > 9999) {
        return false;
    }
    // Written only after every check, so a refused text leaves the caller's value alone.
    out = t;
    return true;
}

LocalTime laterBy(const LocalTime& time, std::int64_t microseconds) {
    // A leap second (second 60) counts as the first of the next minute.
    const std::int64_t total = time.microsecond + microseconds;
    std::int64_t seconds = (time.hour * 60 + time.minute) * 60 + time.second + total / kMicrosecondsPerSecond;
    LocalTime later;
    later.microsecond = static_cast<int>(total % kMicrosecondsPerSecond);
    const std::int64_t days =
        daysFromCivil(time.year, static_cast<unsigned>(time.month), static_cast<unsigned>(time.day)) +
        seconds / kSecondsPerDay;
    // 23:59:59.900000 plus 200000 makes second 86400: one day more, second 0, microsecond 100000.
    seconds %= kSecondsPerDay;
    civilFromDays(days, later);
    later.hour = static_cast<int>(seconds / 3600);
    later.minute = static_cast<int>(seconds / 60 % 60);
    later.second = static_cast<int>(seconds % 60);
    return later;
}

}  // namespace korvalen
