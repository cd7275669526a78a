// The map's last two phases: the model points with their numbers and
// elevations, when asked, and the borders of the sheet and of the map
// window.
#pragma once

namespace contour {

// Every model point inside the window test: a marker, its number above and
// its elevation (as the model holds it, two decimals) below, to the right.
void PLTDOT();

// The sheet border and the window border, each when it is on, unclipped.
void BONDRY();

}  // namespace contour
