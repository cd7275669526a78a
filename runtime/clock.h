// The computer's clock, read once for a date and time pair. When the setting
// SOURCE_DATE_EPOCH holds a number of seconds it fixes the clock (shown in
// local time, TZ applies), so reports and tests are reproducible.
#pragma once

namespace rt {

struct DateTime {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0;
    int hundredths = 0;
};

DateTime now();

// Seconds since midnight with hundredths, for run timings.
double seconds_of_day();

}  // namespace rt
