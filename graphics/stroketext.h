// The text layer of the graphics kernel: character attributes, the three
// ways of drawing a text (the whole string by the device, character by
// character by the device, or stroked by the kernel from the font "FONT.$DB")
// and the font itself.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "graphics/kernel.h"
#include "graphics/strokeword.h"

namespace gfx {

enum : std::int16_t { kPathRight = 0, kPathLeft = 1, kPathUp = 2, kPathDown = 3 };
enum : std::int16_t { kPrecString = 0, kPrecCharacter = 1, kPrecStroke = 2 };

// Character attributes, in world units.
struct CHATCM {
    float width = 0.1f;
    float height = 0.1f;
    float spacing = 1.0f;          // advance per character = spacing * width
    std::int16_t path = kPathRight;
    std::int16_t horizontal = 0;   // 0 left, 1 centre, 2 right
    std::int16_t vertical = 0;     // 0 bottom, 1 centre, 2 top
    Vec3 up{0.0f, 1.0f, 0.0f};     // normalised
    Vec3 plane{0.0f, 0.0f, 1.0f};  // normalised
    std::int16_t precision = kPrecCharacter;
    std::int16_t text_colour = 0;  // stroke text with pen 0; no routine sets it
};
extern struct CHATCM CHATCM;

// Text direction: the advance vector B (length = character width) and the up
// vector V (length = character height).
struct CDIRCM {
    Vec3 b{0.1f, 0.0f, 0.0f};
    Vec3 v{0.0f, 0.1f, 0.0f};
};
extern struct CDIRCM CDIRCM;

// The text a text operation hands to the device (at most 128 characters).
constexpr int kTextBuffer = 128;
struct TBUFCM {
    std::int16_t count = 0;
    std::array<char, kTextBuffer> text{};
};
extern struct TBUFCM TBUFCM;

// The loaded stroke font.
struct FONTCM {
    float ydiv = 1.0f;
    float xdiv = 1.0f;
    std::array<std::int16_t, strokes::kFontIndexEntries> index{};
    std::array<std::int16_t, strokes::kFontDataWords> data{};
    std::int16_t unit = 0;     // 0 = no font file
    std::int16_t loaded = 0;   // number of the loaded font, 0 = none
};
extern struct FONTCM FONTCM;

void CHINIT(std::int16_t font_unit);
void SCHSIZ(float width, float height);
void SCHSPC(float extra);
void SCHUP3(float ux, float uy, float uz);
void SCHPLN(float nx, float ny, float nz);
void SCHPTH(std::string_view word);
void SCHJST(std::string_view horizontal, std::string_view vertical);
void SCHPRC(std::string_view word);
void TEXT(std::string_view text);

void STRGTX(std::string_view text);
void CHARTX(std::string_view text);
void STRKTX(std::string_view text);

void TXTDIR(bool& error);
void TXTBEG(int n, float& x, float& y, float& z);
void TXTEND();
void TXTCHR(unsigned char code);
void OPNFNT(std::int16_t unit);
void GETFNT(std::int16_t font);
void GETCHR(unsigned char code, int& k, int& count, float& x0, float& y0);
void KHRCRD(int& k, float& x, float& y, bool& pen_down);

}  // namespace gfx
