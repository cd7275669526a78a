// The picture-file driver: the device of the graphics kernel that turns every
// operation into picture-file commands through the writer. The device is
// 166 cm square at 196.85 dots per centimetre; coordinates outside the
// device are limited to its edges, never refused.
#pragma once

#include <cstdint>
#include <string_view>

#include "graphics/device.h"

namespace gfx {

// The driver's own state: current point, line colour, pen, character size,
// path and spacing. All zero at the start.
struct DEVSCM {
    float x = 0.0f;
    float y = 0.0f;
    std::int16_t colour = 0;
    std::int16_t pen = 0;
    float char_width = 0.0f;
    float char_height = 0.0f;
    std::int16_t path = 0;
    float spacing = 0.0f;
};
extern struct DEVSCM DEVSCM;

// The driver's operations, as the kernel's table holds them.
const DeviceDriver& picture_file_driver();

namespace pfd {
void DVOUPT(std::int16_t unit, std::string_view name, bool& error);
void DVSIZE(float& width, float& height, float& xres, float& yres);
void DVPEN();
void DVLINE();
void DVCOLR();
void DOSIZE(float x, float y, float z);
void DOERAS(float x1, float y1, float x2, float y2, std::int16_t background);
void DOFLSH();
void DOEND();
void DOMOVE(float& x, float& y);
void DOLINE(float& x, float& y);
void DOMRKR(std::int16_t marker);
void DOSTRG(std::string_view text);
void DOTSIZ(float width, float height);
void DOCHDR(float ux, float uy, float uz);
void DOCHRP(std::int16_t path);
void DOCHSP(float spacing);
void DOCOLR(std::int16_t colour);
void DOPEN(std::int16_t pen);
}  // namespace pfd

}  // namespace gfx
