// The device-driver interface: the operations through which the graphics
// kernel and the picture player drive a device, and the attribute blocks that
// a device fills for the kernel. Coordinates are normalised device
// coordinates (0.0 to 1.0 on both axes, (0, 0) the lower left corner);
// character sizes are fractions of the device in the same units.
//
// A program selects exactly one driver: the kernel calls the operations of
// the table given to use_device (by default the picture-file driver of
// pfdriver.h). This header needs no library: a program with a driver of its
// own (the printer player) includes it for the table and the blocks.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace gfx {

// Pen table: the current pen (0 = none selected), the number of pens, and per
// pen 1 to the number of pens its line colour index, a second word (0) and its
// stroke-text colour index.
constexpr int kMaxPens = 16;
struct PENTCM {
    std::int16_t current = 0;
    std::int16_t count = 0;
    struct Pen {
        std::int16_t line_colour = 0;
        std::int16_t spare = 0;
        std::int16_t text_colour = 0;
    };
    std::array<Pen, kMaxPens + 1> pens{};  // pens[1] .. pens[count]
};
extern struct PENTCM PENTCM;

// Line attributes: default line colour index (pen 0, and restored after
// stroke text), line style, current marker, number of markers, fill value.
struct LNATCM {
    std::int16_t default_colour = 0;
    std::int16_t style = 0;
    std::int16_t marker = 0;
    std::int16_t markers = 0;
    std::int16_t fill = 0;
};
extern struct LNATCM LNATCM;

// Colour block: background colour index (the kernel erases with it when it
// begins a picture), highest colour index, two further words, and a table of
// three words per colour.
constexpr int kMaxColours = 16;
struct COLRCM {
    std::int16_t background = 0;
    std::int16_t highest = 0;
    std::array<std::int16_t, 2> extra{};
    std::array<std::array<std::int16_t, 3>, kMaxColours> table{};
};
extern struct COLRCM COLRCM;

// The operations. Paths: 0 right, 1 left, 2 up, 3 down. DOMOVE and DOLINE
// may change the caller's coordinates (a driver that limits them to the
// device hands the limited values back). The operations after DOPEN are
// those only the picture player calls; a kernel driver may leave them empty.
struct DeviceDriver {
    void (*DVOUPT)(std::int16_t unit, std::string_view name, bool& error) = nullptr;
    void (*DVSIZE)(float& width, float& height, float& xres, float& yres) = nullptr;
    void (*DOSIZE)(float x, float y, float z) = nullptr;
    void (*DOERAS)(float x1, float y1, float x2, float y2, std::int16_t background) = nullptr;
    void (*DOFLSH)() = nullptr;
    void (*DOEND)() = nullptr;
    void (*DOMOVE)(float& x, float& y) = nullptr;
    void (*DOLINE)(float& x, float& y) = nullptr;
    void (*DOMRKR)(std::int16_t marker) = nullptr;
    void (*DOSTRG)(std::string_view text) = nullptr;
    void (*DOTSIZ)(float width, float height) = nullptr;
    void (*DOCHDR)(float ux, float uy, float uz) = nullptr;
    void (*DOCHRP)(std::int16_t path) = nullptr;
    void (*DOCHSP)(float spacing) = nullptr;
    void (*DOCOLR)(std::int16_t colour) = nullptr;
    void (*DOPEN)(std::int16_t pen) = nullptr;

    void (*DOCHJS)(std::int16_t horizontal, std::int16_t vertical) = nullptr;
    void (*DOFONT)(std::int16_t font) = nullptr;
    void (*DOTCOL)(std::int16_t colour) = nullptr;
    void (*DOSTYL)(std::int16_t style) = nullptr;
    void (*DOWDTH)(float width) = nullptr;
    void (*DOFILL)(std::int16_t fill) = nullptr;
    void (*DOBKDX)(std::int16_t colour) = nullptr;
};

}  // namespace gfx
