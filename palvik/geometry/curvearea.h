// Curve areas and angle listing: the area of the sector belonging to a
// circular arc given by its chord's end points and its radius, reported
// and optionally added to or taken from the run's area value (commands 29,
// 30 and 31), and the angle at every inner point of a point list (62).
#pragma once

namespace palvik {

// The arc over a chord of length CHORD with radius R: its central angle,
// length and the area of its sector (R^2 DELTA / 2, the whole sector).
struct ChordArc {
    bool possible = false;  // false when the radius is less than half the chord
    double delta = 0.0, length = 0.0, area = 0.0;
};
ChordArc chord_arc(double chord, double r);

// The angle at PV turned in the angle sense SENSE from the line to PP to
// the line to CU, in [0, 2 pi).
double angle_at(double xpp, double ypp, double xpv, double ypv, double xcu, double ycu, int sense);

// Executes NMCMD of the decoded command (29, 30, 31, 62).
void PALSG();

}  // namespace palvik
