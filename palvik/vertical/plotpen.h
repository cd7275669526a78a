// Plot end, comments and pen operations. All plot drawing works in paper
// inches through the pen operations here: move or draw to a paper point
// while remembering the pen position, move relative to it, draw a circular
// arc, write a text, open and close the picture. On top of them: the
// drawing of a comment (at a point or on the paper) and of a show pause for
// the operator, and the plot end, which draws a coordinate grid of crosses
// with one labelled node and a north arrow, ends the picture, deletes the
// request file and resets the plot state.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "palvik/vertical/plotsetup.h"

namespace palvik {

// IPEN not 0 draws, 0 moves to (X, Y) (paper inches, taken as 32-bit
// reals); the pen position becomes (X, Y) as taken.
void KZPMA(std::int16_t IPEN, double X, double Y);
// KZPMA to the pen position plus (DX, DY).
void KZPMR(std::int16_t IPEN, double DX, double DY);
// An arc about (CX, CY) from the pen position to (EX, EY): counter-clockwise
// for R >= 0, clockwise for R < 0; |R| sets the step.
void KZPRC(double R, double CX, double CY, double EX, double EY);
// Writes the N characters of TEXT (one a word) at the pen position with
// height H; the pen position becomes null.
void KZPTX(double H, std::int16_t N, std::span<const std::int16_t> TEXT);
// Opens and ends the picture.
void KZPOP();
void KZPCL();
// Draws the comment or show whose header is request NREC; NREC is left on
// its last character record.
void KZPLC(std::int16_t& NREC);
// The plot end: without data fields the grid is drawn; the picture is
// ended, the request file deleted and the plot state reset.
void KZPLA();

// The points the arc of KZPRC is drawn through (the last is the end), from
// the pen at (PX, PY). The start and end directions are taken within one
// turn and the sweep within (0, 2 pi], so that no arc turns more than once;
// an end equal to the start gives the full circle.
std::vector<PlotPoint> arc_path(double R, double CX, double CY, double PX, double PY, double EX, double EY);

}  // namespace palvik
