// Locating a new point from a known point by a direction and a distance:
// by azimuth or bearing (commands 11 and 12), by an angle from a backsight
// or a deflection from the prolonged line (13 and 14), or along the line
// towards a second point (15); command 1 makes the distance come before the
// direction in the typed data.
#pragma once

namespace palvik {

// Executes NMCMD of the decoded command (1, 11 to 15).
void KZLOC();

}  // namespace palvik
