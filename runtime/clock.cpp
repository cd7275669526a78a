/*
 * Reads the time once, from SOURCE_DATE_EPOCH or else the system clock, and splits it into local
 * date and time fields. seconds_of_day builds on now, so a fixed clock fixes it too.
 */
#include "runtime/clock.h"

#include <sys/time.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

namespace rt {

namespace {

// The fixed clock of SOURCE_DATE_EPOCH, when that setting holds a number.
bool fixed_epoch(time_t& t) {
    const char* s = std::getenv("SOURCE_DATE_EPOCH");
    if (!s || !*s) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so an old error would reject a good
    // number.
    errno = 0;
    long long v = std::strtoll(s, &end, 10);
    if (errno != 0 || *end != '\0') return false;
    t = static_cast<time_t>(v);
    return true;
}

}  // namespace

DateTime now() {
    time_t t = 0;
    int hundredths = 0;
    if (!fixed_epoch(t)) {
        timeval tv{};
        gettimeofday(&tv, nullptr);
        t = tv.tv_sec;
        // Cut, not rounded: 987654 microseconds give 98, so the value stays within 0 to 99.
        hundredths = static_cast<int>(tv.tv_usec / 10000);
    }
    tzset();  // TZ may have changed since the last reading
    tm local{};
    localtime_r(&t, &local);
    DateTime d;
    d.year = local.tm_year + 1900;
    d.month = local.tm_mon + 1;
    d.day = local.tm_mday;
    d.hour = local.tm_hour;
    d.minute = local.tm_min;
    d.second = local.tm_sec;
    d.hundredths = hundredths;
    return d;
}

double seconds_of_day() {
    DateTime d = now();
    return d.hour * 3600.0 + d.minute * 60.0 + d.second + d.hundredths / 100.0;
}

}  // namespace rt
