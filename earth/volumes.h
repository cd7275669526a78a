// Areas, volumes, haul and balance. For a station range every section is
// assembled, its cut and fill areas between the existing and the finished
// ground computed, consecutive areas turned into average-end-area volumes
// over the continuous distance between the stations, the mass ordinate and
// the haul (the area under the absolute mass ordinate) accumulated and the
// plan area between the catch points summed. Balancing repeats the run,
// raising or lowering the whole finished ground until cut and fill agree.
//
// Areas are in volume units squared (cut positive, fill negative), volumes
// in volume units; the shrink factor multiplies cut wherever cut and fill
// are combined, and a positive combination is divided by it again.
#pragma once

#include <cstdint>

#include "earth/assembly.h"

namespace earth {

// Adds the section's cut and fill areas, strip by strip from the left catch
// point (finished point 1, where both lines meet) to the last finished
// point. The start indexes are those of the next point of each line.
void XAREA(float station, const Line& existing_offsets, const Line& existing_elevations,
           std::int16_t& existing_index, std::int16_t last_existing, const Line& finished_offsets,
           const Line& finished_elevations, std::int16_t& finished_index, std::int16_t finished_count,
           float& cut_area, float& fill_area, bool& error);

// The volume run over the station range of VOLSCM, adding to its cut and
// fill accumulators; the detail and the total reports when their switches
// are on. The haul of the last run, in volume units times length units.
void COMPUT();
float last_haul();

// Balancing: the vertical shift moved until the combined volume is within
// the tolerance, at most `limit` passes, then a last run with the reports.
// A balance not reached in those passes leaves the vertical shift as it was.
void BALANC(float tolerance, float starting_mass, std::int16_t limit);

// The mass ordinate of the accumulators: shrink x cut + fill.
float mass_ordinate();
// A combined volume as reported: divided by the shrink factor when positive
// (an excess of cut is expressed as measured in cut).
float as_reported(float combined);

// The section read last assembled (see ASEMBL) for the routine named. A
// section that lacks a ground line is reported (138, 139, by that routine)
// and is not assembled; false, with the run's error set, when it is not.
bool assembled(const char* routine, float& left_offset, float& left_elevation, float& right_offset,
               float& right_elevation, std::int16_t& left_existing, std::int16_t& right_existing);

}  // namespace earth
