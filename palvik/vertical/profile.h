// Vertical alignments (profiles): a figure of points on a horizontal
// alignment, each with a station, an elevation, offset 0 and a vertical-
// curve length that puts a symmetric parabola about it between the grades
// that meet there. The listing of a profile, profile elevations put on
// points, and the profile elevation at one station.
#pragma once

#include <cstdint>

namespace palvik {

// Lists the profile of field 1 (commands 152 and 153): curve data, PVC,
// PVI, PVT, low and high points, and walk stations at the intervals of
// fields 2 and 3 from field 7 to field 9, storing each walk station from
// point field 5 on when that is above 0.
void CPRF1();

// One line of the profile listing: label code 1 PVC, 2 PVI, 3 PVT, 4 LPT,
// 5 HPT, 6 blank; IHEAD 1 writes the column head first and becomes 2;
// NUMSW 1 shows the number, 2 leaves it blank.
void PALP1(std::int16_t& N, std::int16_t& LABEL, double& STA, double& START, std::int16_t& S, double& TEL,
           double& PEL, double& GRADE, std::int16_t& IHEAD, std::int16_t& NUMSW);

// Profile elevations on points (commands 154 and 155, the template
// variant 156 and the beam's 162 on): LSTSW 1 lists every result, 2 only
// while tracing. The last elevation is left in field 12.
void CPRF2(std::int16_t& LSTSW);

// One line of the profile-elevation listing; IVAR the variant (1 to 3).
void PALP2(std::int16_t& N, double& STA, double& PEL, double& EL, std::int16_t& IHEAD, std::int16_t& IVAR);

// The profile elevation PREL of the figure list at NFG at station STA; IER
// 1 done, 2 failed (reported, or an undefined point).
void CPRF3(std::int16_t& NFG, double& STA, double& PREL, std::int16_t& IER);

// The template variant's elevation difference at a station and offset:
// true with D set when a template gives one (the template file's, by
// default; a test may put its own in place). A hook, not state of a run:
// the resets of the vertical blocks put the default back.
using TemplateDifference = bool (*)(double station, double offset, double& D);
extern TemplateDifference template_difference;
bool template_file_difference(double station, double offset, double& D);

}  // namespace palvik
