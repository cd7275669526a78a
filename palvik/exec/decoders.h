// The data decoders: each reads one datum of its kind from the line buffer
// at the scan column (reading continuation lines while a datum is still
// due) and leaves its value for the decoded-command block. Distances and
// angles may be single terms or sums of terms in parentheses; coordinates
// follow the origin rule; figures are figure numbers or typed point lists
// built in the working area of the figure file.
#pragma once

#include <cstdint>

namespace palvik {

// Decodes the fields of NMCMD from the scan column on, by their key digits
// (1 distance, 2 coordinate, 3 angle, 4 direction, 5 direction with quadrant
// numbers, 6 signed integer sum, 7 figure, 8 text, 9 placeholder, 0 no
// further field), into the decoded-command block DATACM.
void CDCMD();

// Whether the decoder of a key digit is part of this program; the command
// tables may only hold keys whose decoders are built.
bool decoder_is_built(int key);

// An unsigned decimal number at the scan column: NUM 1 found, 0 none, -1 a
// second decimal point.
void KZNUM(double& VALUE, std::int16_t& NUM);
// An optional sign: "+" sets 1, "-" sets -1 (the scan moves past it);
// otherwise ISGN is left as it was.
void KZSGN(std::int16_t& ISGN);
// A whole number up to 32767; ICODE > 0 done.
void CDINT(std::int16_t& IVAL, std::int16_t& ICODE);
// A distance; IERSW 1 done.
void CDDST(double& VALUE, std::int16_t& IERSW);
// A coordinate on the axis of sign ISG and origin ORG (set from the integer
// part while the job holds no point); ICODE > 0 done.
void CDCRD(std::int16_t ISG, double& ORG, double& VALUE, std::int16_t& ICODE);
// An angle (KEY 3), a direction (4) or a direction whose plain form is a
// quadrant number and an angle (5), in internal radians; NUM 1 done.
void CDANG(std::int16_t KEY, double& VALUE, std::int16_t& NUM);
// A figure number or a point list; LFPRM the list's first entry, KFG the
// figure number (32767 for a typed list); IER 1 done.
void CDFIG(std::int16_t& KFG, std::int16_t& LFPRM, std::int16_t& IER);
// A text: quoted, or a word; NTEXT the count of texts of the command
// (in and out); VALUE the column where the text starts; IERSW 1 done.
void CDNNC(double& VALUE, std::int16_t& NTEXT, std::int16_t& IERSW);
// Reverses the figure list at LFPRM: in place for a working list, into a
// new working list for a stored figure (LFPRM then its start).
void KZFTR(std::int16_t& LFPRM);

}  // namespace palvik
