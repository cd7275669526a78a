// DIGIT's feature commands: the points of one feature digitized with the
// puck, their elevations typed or keyed in, the last point deleted, the
// feature cancelled, or ended by picking another command, which writes it.
#pragma once

#include <cstdint>

namespace digit {

// PATH across contours, PATH with manual elevations, CONTOUR, POINTS: the
// pick that started the command in, and on return the pick that ended it
// (code 0 when nothing is to be dispatched).
void CPATH(float& easting, float& northing, std::int16_t& code, std::int16_t& button);
void MPATH(float& easting, float& northing, std::int16_t& code, std::int16_t& button);
void CNTOUR(float& easting, float& northing, std::int16_t& code, std::int16_t& button);
void PNTIN(float& easting, float& northing, std::int16_t& code, std::int16_t& button);
// DEFINE_BOUNDARY: ends with CLOSE or CANCEL only.
void DBNDRY();

}  // namespace digit
