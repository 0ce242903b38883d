#pragma once
// The clock behind currentDate and currentTime. The system clock reads the
// local time; a fixed clock (--clock) makes runs reproducible.

#include <cstdint>
#include <string>

namespace korvalen {

struct LocalTime {
    int year = 1980, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
    int microsecond = 0;  // within the second: the start of a capture is kept to the microsecond
    friend bool operator==(const LocalTime&, const LocalTime&) = default;
};

class Clock {
public:
    virtual ~Clock() = default;
    [[nodiscard]] virtual LocalTime now() = 0;
};

class SystemClock final : public Clock {
public:
    [[nodiscard]] LocalTime now() override;
};

class FixedClock final : public Clock {
public:
    explicit FixedClock(LocalTime time) : time_(time) {}
    [[nodiscard]] LocalTime now() override { return time_; }

private:
    LocalTime time_;
};

// "MM-DD-YYYY".
[[nodiscard]] std::string formatDate(const LocalTime& time);
// "HH:MM:SS", rounded to the nearest second (.50 carries); the last half second
// of the day gives "24:00:00", as the clock arithmetic says.
[[nodiscard]] std::string formatTime(const LocalTime& time);
// Parses YYYY-MM-DDTHH:MM:SS[.ff]; false when malformed or out of range.
[[nodiscard]] bool parseClockSetting(const std::string& text, LocalTime& out);

// `time` moved on by `microseconds` (0 or more) on the calendar, carrying
// into the seconds, days, months and years; the wall clock's own jumps (a
// change to summer time) are not in it, as they are not in a capture.
[[nodiscard]] LocalTime laterBy(const LocalTime& time, std::int64_t microseconds);

}  // namespace korvalen
