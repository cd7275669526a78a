// The reports of the output pass: slope staking, the detail and the total
// earthwork, and the section listing, paged with EARTH's page heads on the
// report file. Every line goes through the layout interpreter; stations
// through the one station routine.
#pragma once

#include <cstdint>

#include "earth/assembly.h"

namespace earth {

// Paging of the report file (the card reader's page state): LNNEED starts a
// page when n more lines would pass the page; INCLNS counts n lines and
// starts a page when they passed it.
void LNNEED(std::int16_t n, bool& new_page);
void INCLNS(std::int16_t n, bool& new_page);

// The shifts and factors block of the report heads.
void PRCNST();

// The detail earthwork of one interval (for the first section only its
// heading and station line), and the heading with a station line.
void DETAIL(bool first, float distance, float previous_station, float previous_cut, float previous_fill,
            float station, float cut_area, float fill_area);
void DTLHED(float station, float cut_area, float fill_area);

// The total earthwork of a volume run.
void FINAL(float begin, float end, float cut, float fill, float haul, float shrink, float swell);

// The section listing and the slope staking over the range of VOLSCM.
void LISTNG();
void STAKNG();

// The centre line of a ditch among the points from `start` to start +
// pairs (the ditch points and the template edge): the lowest point, or the
// middle of a flat bottom; none when the lowest is the first or the last.
void DCHCL(const Line& offsets, const Line& elevations, std::int16_t start, std::int16_t pairs,
           float& centre_offset, float& centre_elevation, bool& not_found);

}  // namespace earth
