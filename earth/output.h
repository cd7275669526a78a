// The output pass: report commands read from the input file after the input
// pass's end card (new work) or from its start (resumed work). It sets the
// output-time shrink and swell factors, shifts, units and paging, and ends
// the run, saving the header record when the run is free of errors.
#pragma once

#include <cstdint>

#include "earth/station.h"

namespace earth {

enum OutputSlot : std::int16_t {
    kShrinkSwell = 1,
    kOutputShifts = 2,
    kOutputEchoOn = 3,
    kDetailOn = 4,
    kStaking = 5,
    kVolumes = 6,
    kBalance = 7,
    kDetailOff = 8,
    kOutputEchoOff = 9,
    kListing = 10,
    kOutputMetric = 11,
    kOutputAmerican = 12,
    kOutputLinesPerPage = 13,
    kOutputPagePerReportOn = 14,
    kOutputPagePerReportOff = 15,
    kOutputEnd = 16,
};

// The whole pass; it ends the run.
[[noreturn]] void GETOUT();

// Sets the lines per page of the listing; a page is started when that is
// below the lines already used.
void SLINES(std::int16_t lines);

// The lines-per-page card of either pass: the value rounded to the nearest
// whole number; only 20 to 100 are taken, other values change nothing.
void lines_per_page_card(float value);

}  // namespace earth
