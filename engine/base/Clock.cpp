/*
 * Answers time queries from the system clock or from a set value, and turns times into calendar
 * dates in the machine's zone or at a set UTC offset. The two switches are independent, so a test
 * may fix one and leave the other alone. Both are process-wide state, so a setting stays in force
 * for later callers until it is switched back.
 */
#include "engine/base/Clock.h"

#include <chrono>
#include <ctime>

namespace eng {
namespace {
bool g_fixed = false;
double g_fixedTime = 0;
bool g_fixedZone = false;
int g_utcOffset = 0;

CalendarDate fromTm(const std::tm& tm) {
    CalendarDate date;
    date.year = tm.tm_year + 1900;
    date.month = tm.tm_mon + 1;
    date.day = tm.tm_mday;
    date.weekday = tm.tm_wday;
    date.yearDay = tm.tm_yday;
    date.hour = tm.tm_hour;
    date.minute = tm.tm_min;
    date.second = tm.tm_sec;
    return date;
}
}  // namespace

double Clock::now() {
    if (g_fixed) return g_fixedTime;
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

int64_t Clock::seconds() {
    double t = now();
    int64_t whole = static_cast<int64_t>(t);
    // The cast drops the fraction toward zero, so a negative fraction is stepped down to get a
    // floor: -1.5 casts to -1 and gives -2, while -2.0 stays -2.
    return (t < 0 && static_cast<double>(whole) != t) ? whole - 1 : whole;
}

CalendarDate Clock::localDate(int64_t time) {
    std::tm tm{};
    if (g_fixedZone) {
        // The offset is added first and the sum read as UTC: with an offset of 3600, time 82800
        // becomes 86400, which is 2 January 1970, 00:00.
        std::time_t shifted = static_cast<std::time_t>(time + g_utcOffset);
        gmtime_r(&shifted, &tm);
    } else {
        std::time_t t = static_cast<std::time_t>(time);
        localtime_r(&t, &tm);
    }
    return fromTm(tm);
}

bool Clock::sameDay(int64_t a, int64_t b) {
    CalendarDate da = localDate(a);
    CalendarDate db = localDate(b);
    return da.year == db.year && da.month == db.month && da.day == db.day;
}

void Clock::setFixed(double secondsSinceEpoch) {
    g_fixed = true;
    g_fixedTime = secondsSinceEpoch;
}

void Clock::advance(double seconds) {
    // On system time this first freezes the clock at the present moment, so it no longer runs by
    // itself afterwards.
    if (!g_fixed) setFixed(now());
    g_fixedTime += seconds;
}

void Clock::useSystemTime() { g_fixed = false; }

void Clock::setUtcOffset(int seconds) {
    g_fixedZone = true;
    g_utcOffset = seconds;
}

void Clock::useSystemTimeZone() { g_fixedZone = false; }

bool Clock::isFixed() { return g_fixed; }

}  // namespace eng
