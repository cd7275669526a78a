// The command menu and the map sheet on the tablet: their registration
// (LOCATE MENU, ORIENT SHEET), the reading of a pick, the menu cell under a
// tablet position and the map coordinates of a pick.
//
// The printed menu has 4 columns and 7 rows; each cell holds a command
// code. Rows are numbered from the menu's lower edge, columns from its left.
#pragma once

#include <array>
#include <cstdint>

namespace digit {

// The menu cell codes.
enum MenuCode : std::int16_t {
    kOutsideMenu = 0,
    kSetRange = 1,
    kRandom = 2,
    kNoRandom = 3,
    kSetMinMax = 4,
    kBias = 5,
    kComment = 6,
    kContourInterval = 7,
    kPathAcrossContours = 8,
    kPathManual = 9,
    kContour = 10,
    kPoints = 11,
    kCenter = 12,
    kCursorInput = 13,
    kDeleteKey = 14,
    kExit = 15,
    kLocateMenu = 16,
    kOrientSheet = 17,
    kKeyboardInput = 18,
    kBeepOn = 19,
    kBeepOff = 20,
    kRecallKey = 21,
    kDefineBoundary = 22,
    kClose = 23,
    kNoFixPath = 24,
    kFixPath = 25,
    kNoFixContour = 26,
    kFixContour = 27,
    kCancelKey = 28,
};
constexpr int kMenuCodes = 28;

// The registered menu, in tablet counts.
struct MENUCM {
    float x_minimum = 0.0f, y_minimum = 0.0f;   // the axis-parallel box around the four corners
    float x_maximum = 0.0f, y_maximum = 0.0f;
    float cosine = 0.0f, sine = 0.0f;           // cos(-θ), sin(-θ); θ the direction of the lower edge
    float origin_x = 0.0f, origin_y = 0.0f;     // the lower-left corner
    float width = 0.0f, height = 0.0f;          // the lower and the right edge
    std::int16_t columns = 4, rows = 7;
    std::array<std::int16_t, 28> cells{12, 19, 20, 21,   // row 1, along the lower edge
                                       5,  1,  2,  3,    //
                                       7,  8,  22, 23,   //
                                       4,  9,  24, 25,   //
                                       11, 10, 26, 27,   //
                                       28, 14, 6,  15,   //
                                       16, 17, 18, 13};  // row 7
};
extern struct MENUCM MENUCM;

// The registered sheet: map coordinates from tablet counts. Until ORIENT
// SHEET has run once, map coordinates are the tablet counts.
struct MAPXCM {
    float scale = 1.0f;          // map units per tablet count
    float cosine = 1.0f, sine = 0.0f;
    float tablet_x = 0.0f, tablet_y = 0.0f;
    float easting = 0.0f, northing = 0.0f;
};
extern struct MAPXCM MAPXCM;

// LOCATE MENU: the four corners, lower left first. Abandoned (button 2) keeps
// the old menu. A menu whose width or height is 0.1 counts or less is refused
// and its corners are asked again.
void LCMENU(bool& abandoned);
// ORIENT SHEET: two points on the sheet with their map coordinates. A menu
// pick or the back answer abandons it and keeps the old sheet.
void LCMAP(bool& abandoned);
// One corner of the menu: button 1 asks for all four again, button 2
// abandons; bad reports are announced and read again.
void GETCNR(float& x, float& y, bool& start_again, bool& abandon);
// One pick, read again after a bad report, and its menu cell code.
void RDDIGR(float& x, float& y, std::int16_t& code, std::int16_t& button);
// The menu cell code at a tablet position, 0 outside the menu.
void GETCMD(float x, float y, std::int16_t& code);
// One pick in map coordinates (also for a menu pick).
void MAPCRD(float& easting, float& northing, std::int16_t& code, std::int16_t& button);

}  // namespace digit
