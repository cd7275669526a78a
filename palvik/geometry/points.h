// Points by hand: storing a point from typed coordinates (commands 5 and
// 6), copying a point (9), and listing points of a number range (8) or of a
// figure list (81) on the report unit, or writing them into the save file
// (83, and 8 on request).
#pragma once

namespace palvik {

// Executes NMCMD of the decoded command (5, 6, 8, 9, 81, 83).
void PALPC();

}  // namespace palvik
