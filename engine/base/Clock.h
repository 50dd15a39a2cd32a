// Wall time and the local calendar. Game code asks only this for the time, so tests and the
// host can set it. Times are seconds since the epoch.
#pragma once

#include <cstdint>

namespace eng {

struct CalendarDate {
    int year = 1970;
    int month = 1;    // 1..12
    int day = 1;      // 1..31
    int weekday = 4;  // 0 = Sunday
    int yearDay = 0;  // 0..365
    int hour = 0;
    int minute = 0;
    int second = 0;
};

class Clock {
public:
    // Seconds since the epoch, with a fraction.
    static double now();
    // Whole seconds since the epoch.
    static int64_t seconds();
    // The local calendar date and time of `time` (default: now).
    static CalendarDate localDate(int64_t time);
    static CalendarDate today() { return localDate(seconds()); }
    // Whether two times fall on the same local calendar day.
    static bool sameDay(int64_t a, int64_t b);

    // Test and host controls: a fixed time that only moves when told, and a fixed offset from
    // UTC for the local calendar (instead of the machine's time zone).
    static void setFixed(double secondsSinceEpoch);
    static void advance(double seconds);
    static void useSystemTime();
    static void setUtcOffset(int seconds);
    static void useSystemTimeZone();
    static bool isFixed();
};

}  // namespace eng
