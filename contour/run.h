// The CONTOUR run: its questions, the map window on the ground and on the
// sheet, the kernel's two view set-ups (whole sheet, map frame), the window
// test that the phases use, and the closing of the work files.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace contour {

// File units of the run.
namespace unit {
constexpr std::int16_t keyboard = 5;
constexpr std::int16_t screen = 6;
constexpr std::int16_t messages = 19;
constexpr std::int16_t header = 20;   // level headers; the logical-name file at start-up
constexpr std::int16_t segments = 21;
constexpr std::int16_t sorter = 22;
constexpr std::int16_t conhed = 23;
constexpr std::int16_t conpnt = 24;
constexpr std::int16_t annclp = 25;
constexpr std::int16_t font = 27;
constexpr std::int16_t format = 28;
constexpr std::int16_t triangles = 29;
constexpr std::int16_t points = 30;
constexpr std::int16_t scratch = 31;
constexpr std::int16_t picture = 45;
}  // namespace unit

// The files of the run that have fixed names: the message file, and the files
// the run creates for itself (the scratch copy of the point file and the work
// files of the drawing phases).
namespace file {
constexpr const char* messages = "ERRMSG.$CT";
constexpr const char* scratch = "SCRATCH.PNT";
constexpr const char* header = "HEADER";
constexpr const char* segments = "LNKLST";
constexpr const char* sorter = "SORTER";
constexpr const char* conhed = "CONHED";
constexpr const char* conpnt = "CONPNT";
constexpr const char* annclp = "ANNCLP";
constexpr std::array<const char*, 7> created = {scratch, header, segments, sorter, conhed, conpnt, annclp};
}  // namespace file

// The names of the inputs that the run has accepted, as they were typed; the
// picture file's name is checked against them.
struct RunInputs {
    std::string model;
    std::string format;
};
extern RunInputs run_inputs;

// The map window: its corners on the ground (relative to the model's
// origin; 0 lower left, 1 lower right, 2 upper right, 3 upper left), the
// direction of the map's up, the scale (ground units per plot inch) and the
// view copies of corners 0 and 2.
struct MAPWCM {
    std::array<float, 4> corner_x{}, corner_y{};
    float up_azimuth = 0.0f;  // clockwise from north, radians
    float up_angle = 0.0f;    // counter-clockwise from the ground X axis, radians
    float scale = 0.0f;
    float view_x0 = 0.0f, view_y0 = 0.0f;
    float view_x2 = 0.0f, view_y2 = 0.0f;
};
extern struct MAPWCM MAPWCM;

// The window test: a rotated rectangle on the ground.
struct INWNCM {
    float x = 0.0f, y = 0.0f;  // origin
    float width = 0.0f;        // along the map's X direction
    float height = 0.0f;       // along the map's up direction
    float cos_azimuth = 0.0f, sin_azimuth = 0.0f;
};
extern struct INWNCM INWNCM;

// The whole run; it ends through the run-time stop.
[[noreturn]] void CONTOUR();

// Every block of the run back at its load values, with the names of the
// accepted inputs and what the phases keep in memory beside their files (the
// model's records, the level headers and segments, the clear boxes, the
// threading log): test fixtures use it between cases. The graphics kernel's
// blocks have their own reset (graphics/blocks.h).
void reset_blocks();

// Asks for the picture file's name and settles an existing file (overwrite,
// another name, quit).
void OPNMET(std::int16_t screen_unit, std::int16_t keyboard_unit, std::string& name, bool& abort);

// Asks for the map window and fills MAPWCM and the sheet corners.
void MAPWDO(std::int16_t keyboard_unit, std::int16_t screen_unit);

// The map window's and the sheet's corners from the typed corner (already
// relative to the origin, in MAPWCM), the up angle and the scale.
void window_corners();

// Whether the window and sheet corners that window_corners left are finite
// and hold the frame's and the sheet's sides at the scale (to within 1%).
bool window_usable();

// Starts the kernel on the picture file and sets up the view.
void GRFNIT(std::int16_t picture_unit, std::string_view picture_name, std::int16_t font_unit);

void SHTCLP();   // kernel window and viewport = the whole sheet
void WNDCLP();   // kernel window and viewport = the map frame
void TRIWND();   // window test = map window grown by one plot inch on every side
void ANNWND();   // window test = map window shrunk by the label margin on every side
bool INWNDO(float x, float y);  // the point lies in the window test's rectangle
void CLSFIL();   // closes and deletes "ANNCLP", "CONHED", "CONPNT"

// No file of the run is created over another that the run reads or writes.
// A model whose header, point or triangle file has the name of a file the run
// creates is refused (its files closed); so is a format file of such a name;
// a picture file may have the name of no file of the run. Each refusal is a
// line on the screen, and the question is asked again.
void refuse_model_named_like_created_files(std::string_view model_name, bool& failed);
void refuse_format_named_like_created_files(std::string_view format_name, bool& failed);
bool picture_name_free(std::int16_t screen_unit, std::string_view picture_name);

}  // namespace contour
