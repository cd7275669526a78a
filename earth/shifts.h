// The vertical and horizontal shifts and the cross slopes applied to every
// section as it passes between the database and memory.
#pragma once

#include "earth/cards.h"

namespace earth {

// Applies the shifts to the section in memory: unless it is already shifted,
// the finished ground is raised by the vertical shift, the grade elevation
// and the cross slope of its side; the existing ground always moves by the
// horizontal shift.
void MOVE();

// The shift card: vertical shift, horizontal shift, left and right cross
// slope in percent. A template already shifted is first put back.
void SETMOV(const CardValues& values);

}  // namespace earth
