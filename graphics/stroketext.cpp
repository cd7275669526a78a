/*
 * Draws a text at the current position in one of three ways and keeps the character attributes and
 * the stroke font this needs. TEXT chooses the way; each one first has TXTDIR turn the attributes
 * in CHATCM into the two cell vectors of CDIRCM, and only then can TXTBEG work out the justified
 * start. String and character precision send anchor points down the pipeline while the characters
 * wait in TBUFCM; stroke precision draws each glyph as world-coordinate lines read from FONTCM. A
 * font unit must be open before GETFNT can load a font. Rejected attribute values are reported
 * through G3EROO and leave that attribute unchanged.
 */
#include "graphics/stroketext.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/device.h"
#include "graphics/files.h"
#include "graphics/pipeline.h"
#include "runtime/iostat.h"
#include "runtime/fields.h"
#include "runtime/units.h"

namespace gfx {

// Each object has the name of its type and hides it, so later uses of the type need the word
// struct, as in TXTCHR.
struct CHATCM CHATCM;
struct CDIRCM CDIRCM;
struct TBUFCM TBUFCM;
struct FONTCM FONTCM;

namespace {

using strokes::kFontDataWords;
using strokes::kFontIndexEntries;

float length3(const Vec3& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// Divides by the length of v, so v must not be a null vector; TXTDIR tests its first cross product
// before coming here.
Vec3 scaled_to(const Vec3& v, float length) {
    float l = length3(v);
    return {v[0] / l * length, v[1] / l * length, v[2] / l * length};
}

// A point given in world units enters the pipeline with an operation.
void send(std::int16_t op, float x, float y, float z) {
    // VUPLTR overwrites its arguments; they are copies here, so the caller goes on reckoning in
    // world units.
    VUPLTR(x, y, z);
    enter_pipeline(op, x, y, z);
}

// A text operation carries only a point, so its characters must be in TBUFCM before it is sent.
// Characters beyond the first 128 are dropped, which keeps the copy inside the array.
void fill_buffer(std::string_view text) {
    std::size_t n = std::min<std::size_t>(text.size(), kTextBuffer);
    std::copy_n(text.begin(), n, TBUFCM.text.begin());
    TBUFCM.count = static_cast<std::int16_t>(n);
}

// A font whose divisors are not positive, or whose index points at glyphs
// that do not lie wholly inside the stroke words, cannot be used.
bool usable_font(float xdiv, float ydiv, const std::array<std::int16_t, kFontIndexEntries>& index,
                 const std::array<std::int16_t, kFontDataWords>& data) {
    // Written as negated comparisons so that a NaN is refused too; KHRCRD divides by both values.
    if (!(xdiv > 0.0f) || !(ydiv > 0.0f)) return false;
    for (std::int16_t k : index) {
        if (k < 1 || k > kFontDataWords) return false;
        int m = data[k - 1];
        // Positions count from 1 and k + m is the glyph's last word: k = 1046 with m = 4 ends on
        // word 1050 and passes, k = 1047 does not. With m at least 1 the reference point exists. A
        // single bad entry rejects the whole font, so GETCHR can index without further tests.
        if (m < 1 || k + m > kFontDataWords) return false;
    }
    return true;
}

bool normalised(float x, float y, float z, Vec3& out) {
    Vec3 v{x, y, z};
    float l = length3(v);
    // The negated test catches NaN as well as vectors that are too short. The finite test catches
    // components whose squares overflow, such as 1e20. On failure out is left untouched.
    if (!(l >= 1.0e-5f) || !std::isfinite(l)) return false;
    out = {x / l, y / l, z / l};
    return true;
}

}  // namespace

// ---------------------------------------------------------------- attributes

void CHINIT(std::int16_t font_unit) {
    CHATCM.width = 0.1f;
    CHATCM.height = 0.1f;
    CHATCM.spacing = 1.0f;
    CHATCM.path = kPathRight;
    CHATCM.horizontal = 0;
    CHATCM.vertical = 0;
    CHATCM.up = {0.0f, 1.0f, 0.0f};
    CHATCM.plane = {0.0f, 0.0f, 1.0f};
    CHATCM.precision = kPrecCharacter;
    // The order matters: without an open unit GETFNT returns silently and no font would be loaded.
    OPNFNT(font_unit);
    GETFNT(1);
}

void SCHSIZ(float width, float height) {
    if (!(width > 0.0f) || !(height > 0.0f)) {
        G3EROO(27);
        return;
    }
    CHATCM.width = width;
    CHATCM.height = height;
    device().DOTSIZ(width * DMAPCM.sx, height * DMAPCM.sy);
}

// The argument is the gap added to a full cell: 0.5 makes each advance 1.5 cells. The factor
// applies to the width on the right and left paths and to the height on the up and down paths.
void SCHSPC(float extra) {
    CHATCM.spacing = 1.0f + extra;
    device().DOCHSP(CHATCM.spacing);
}

void SCHUP3(float ux, float uy, float uz) {
    Vec3 up;
    if (!normalised(ux, uy, uz, up)) {
        G3EROO(29);
        return;
    }
    CHATCM.up = up;
    float x = up[0], y = up[1], z = up[2];
    VUPLTR(x, y, z);
    // The scaling of x keeps the up direction at right angles to the base line once x and y are
    // scaled differently. With sx = 2 and sy = 1, up (0.6, 0.8) becomes (0.3, 0.8), and the base
    // line (0.8, -0.6) becomes (1.6, -0.6); their product is 0.48 - 0.48 = 0.
    device().DOCHDR(x * DMAPCM.sy / DMAPCM.sx, y, z);
}

void SCHPLN(float nx, float ny, float nz) {
    Vec3 n;
    if (!normalised(nx, ny, nz, n)) {
        G3EROO(28);
        return;
    }
    CHATCM.plane = n;
}

void SCHPTH(std::string_view word) {
    // The position in this table is stored as the path, so the order must follow kPathRight to
    // kPathDown. The words are blank-padded to the five characters asked of keyword.
    static constexpr std::string_view kPaths[] = {"RIGHT", "LEFT ", "UP   ", "DOWN "};
    std::string w = keyword(word, 5);
    for (std::int16_t p = 0; p < 4; ++p) {
        if (w == kPaths[p]) {
            CHATCM.path = p;
            device().DOCHRP(p);
            return;
        }
    }
    G3EROO(30);
}

// The stored 0, 1 and 2 are not mere labels: TXTBEG and TXTEND multiply by them as counts of half
// extents.
void SCHJST(std::string_view horizontal, std::string_view vertical) {
    std::string h = keyword(horizontal, 6);
    if (h == "LEFT  " || h == "OFF   ") {
        CHATCM.horizontal = 0;
    } else if (h == "CENTER") {
        CHATCM.horizontal = 1;
    } else if (h == "RIGHT ") {
        CHATCM.horizontal = 2;
    } else {
        G3EROO(31);
        return;
    }
    std::string v = keyword(vertical, 6);
    if (v == "BOTTOM" || v == "OFF   ") {
        CHATCM.vertical = 0;
    } else if (v == "CENTER") {
        CHATCM.vertical = 1;
    } else if (v == "TOP   ") {
        CHATCM.vertical = 2;
    } else {
        G3EROO(31);
    }
}

void SCHPRC(std::string_view word) {
    std::string w = keyword(word, 9);
    if (w == "STRING   ") {
        CHATCM.precision = kPrecString;
    } else if (w == "CHARACTER") {
        CHATCM.precision = kPrecCharacter;
    } else if (w == "STROKE   ") {
        CHATCM.precision = kPrecStroke;
    } else {
        G3EROO(32);
    }
}

// ---------------------------------------------------------------- placing a text

void TXTDIR(bool& error) {
    error = false;
    Vec3 b = cross(CHATCM.up, CHATCM.plane);
    if (!(length3(b) >= 1.0e-5f)) {
        G3EROO(41);
        error = true;
        return;
    }
    CDIRCM.b = scaled_to(b, CHATCM.width);
    CDIRCM.v = scaled_to(cross(CHATCM.plane, CDIRCM.b), CHATCM.height);
}

void TXTBEG(int n, float& x, float& y, float& z) {
    const Vec3& b = CDIRCM.b;
    const Vec3& v = CDIRCM.v;
    const float h = CHATCM.horizontal;
    const float vj = CHATCM.vertical;
    const float ns = static_cast<float>(n) * CHATCM.spacing;
    Vec3 d{};
    for (int i = 0; i < 3; ++i) {
        switch (CHATCM.path) {
            case kPathLeft:
                d[i] = (h - 2.0f) * ns * b[i] - vj * v[i];
                break;
            case kPathUp:
                d[i] = -(vj * ns * v[i] + h * b[i]);
                break;
            case kPathDown:
                d[i] = (vj - 2.0f) * ns * v[i] - h * b[i];
                break;
            default:
                // The offset is gathered in half extents and halved below. Four characters at
                // spacing 1, centred horizontally and set on the bottom, give d = -4b, so the text
                // starts two character widths before the current position.
                d[i] = -(h * ns * b[i] + vj * v[i]);
                break;
        }
    }
    x = POSNCM.x + 0.5f * d[0];
    y = POSNCM.y + 0.5f * d[1];
    z = POSNCM.z + 0.5f * d[2];
}

// Takes back the shift across the writing direction that TXTBEG put in, so justification does not
// move the base line for what follows. With a centred vertical on the right path, TXTBEG went down
// half a height and this goes up by the same amount.
void TXTEND() {
    const Vec3& w = (CHATCM.path == kPathRight || CHATCM.path == kPathLeft) ? CDIRCM.v : CDIRCM.b;
    const float f = 0.5f * ((CHATCM.path == kPathRight || CHATCM.path == kPathLeft) ? CHATCM.vertical
                                                                                   : CHATCM.horizontal);
    MOVRL3(f * w[0], f * w[1], f * w[2]);
}

void TEXT(std::string_view text) {
    switch (CHATCM.precision) {
        case kPrecString:
            STRGTX(text);
            break;
        case kPrecStroke:
            STRKTX(text);
            break;
        default:
            CHARTX(text);
            break;
    }
}

void STRGTX(std::string_view text) {
    bool error = false;
    TXTDIR(error);
    if (error) return;
    const int n = static_cast<int>(text.size());
    float x, y, z;
    TXTBEG(n, x, y, z);
    // Must come before the send below, since the device call may follow from it at once.
    fill_buffer(text);
    MOVAB3(x, y, z);
    send(kOpText, x, y, z);
    const float a = static_cast<float>(n) * CHATCM.spacing;
    if (CHATCM.path == kPathRight) {
        MOVRL3(a * CDIRCM.b[0], a * CDIRCM.b[1], a * CDIRCM.b[2]);
    } else if (CHATCM.path == kPathUp) {
        MOVRL3(a * CDIRCM.v[0], a * CDIRCM.v[1], a * CDIRCM.v[2]);
    }
}

void CHARTX(std::string_view text) {
    // The direction is checked before the device's path is touched, so a
    // text that cannot be drawn leaves the device path as it was.
    bool error = false;
    TXTDIR(error);
    if (error) return;
    const std::int16_t path = CHATCM.path;
    // Every character is sent as a text of its own and placed by this loop, so the device works
    // with the plain right path meanwhile and gets the real one back at the end.
    if (path != kPathRight) device().DOCHRP(kPathRight);
    const int n = static_cast<int>(text.size());
    float px, py, pz;
    TXTBEG(n, px, py, pz);
    MOVAB3(px, py, pz);
    TBUFCM.count = 1;
    const float sp = CHATCM.spacing;
    const Vec3& b = CDIRCM.b;
    const Vec3& v = CDIRCM.v;
    for (char c : text) {
        TBUFCM.text[0] = c;
        float qx = px, qy = py, qz = pz;
        // Left and down step before drawing, right and up after it, because the anchor is the
        // corner the cell extends from. With an advance of 0.1 from x = 5, the left path puts
        // characters at 4.9 and 4.8, the right path at 5.0 and 5.1. Each anchor is clipped on its
        // own, so part of a text can vanish.
        if (path == kPathLeft) {
            qx -= sp * b[0], qy -= sp * b[1], qz -= sp * b[2];
        } else if (path == kPathDown) {
            qx -= sp * v[0], qy -= sp * v[1], qz -= sp * v[2];
        }
        send(kOpText, qx, qy, qz);
        px = qx, py = qy, pz = qz;
        if (path == kPathRight) {
            px += sp * b[0], py += sp * b[1], pz += sp * b[2];
        } else if (path == kPathUp) {
            px += sp * v[0], py += sp * v[1], pz += sp * v[2];
        }
    }
    TXTEND();
    if (path != kPathRight) device().DOCHRP(path);
}

void STRKTX(std::string_view text) {
    bool error = false;
    TXTDIR(error);
    if (error) return;
    const int n = static_cast<int>(text.size());
    float x, y, z;
    TXTBEG(n, x, y, z);
    MOVAB3(x, y, z);
    const std::int16_t pen = PENTCM.current;
    const bool with_pen = pen > 0 && pen <= kMaxPens;
    // The strokes go out as ordinary lines, so the device's line colour is switched to the text
    // colour for them and put back after the last one. A pen number outside 1 to kMaxPens selects
    // the defaults.
    device().DOCOLR(with_pen ? PENTCM.pens[pen].text_colour : CHATCM.text_colour);
    for (char c : text) TXTCHR(static_cast<unsigned char>(c));
    TXTEND();
    device().DOCOLR(with_pen ? PENTCM.pens[pen].line_colour : LNATCM.default_colour);
}

void TXTCHR(unsigned char code) {
    const float sp = CHATCM.spacing;
    const Vec3& b = CDIRCM.b;
    const Vec3& v = CDIRCM.v;
    if (CHATCM.path == kPathLeft) {
        MOVRL3(-sp * b[0], -sp * b[1], -sp * b[2]);
    } else if (CHATCM.path == kPathDown) {
        MOVRL3(-sp * v[0], -sp * v[1], -sp * v[2]);
    }
    // Every stroke moves the current position, so the cell's origin is copied first and all points
    // are reckoned from it.
    const struct POSNCM p = POSNCM;
    int k = 0, count = 0;
    float x0 = 0.0f, y0 = 0.0f;
    GETCHR(code, k, count, x0, y0);
    for (int i = 0; i < count; ++i) {
        float x, y;
        bool down;
        KHRCRD(k, x, y, down);
        // Taken from the glyph's reference point, u and w are fractions of the cell: with xdiv 60,
        // a stroke at 40 and a reference at 10 give u = 0.5, half a character width along B.
        const float u = x - x0, w = y - y0;
        const float qx = p.x + u * b[0] + w * v[0];
        const float qy = p.y + u * b[1] + w * v[1];
        const float qz = p.z + u * b[2] + w * v[2];
        if (down) {
            LINAB3(qx, qy, qz);
        } else {
            MOVAB3(qx, qy, qz);
        }
    }
    // The next cell starts from this origin, not from the end of the last stroke. A code without
    // strokes still advances and so leaves a blank cell.
    POSNCM = p;
    if (CHATCM.path == kPathRight) {
        POSNCM = {p.x + sp * b[0], p.y + sp * b[1], p.z + sp * b[2]};
    } else if (CHATCM.path == kPathUp) {
        POSNCM = {p.x + sp * v[0], p.y + sp * v[1], p.z + sp * v[2]};
    }
}

// ---------------------------------------------------------------- the font

void OPNFNT(std::int16_t unit) {
    // Cleared first so that the next GETFNT really reads, even for the same font number. On
    // failure the unit becomes 0, which makes GETFNT do nothing and GETCHR return no strokes.
    FONTCM.loaded = 0;
    if (!open_font_file(unit, strokes::kFontFileName, strokes::kFontRecordBytes)) {
        G3EROO(75);
        FONTCM.unit = 0;
        return;
    }
    FONTCM.unit = unit;
}

void GETFNT(std::int16_t font) {
    if (FONTCM.unit == 0 || font == FONTCM.loaded) return;
    std::vector<std::uint8_t> record(strokes::kFontRecordBytes);
    if (rt::read_direct(FONTCM.unit, font, record) != rt::IOS_OK) {
        G3EROO(75);
        return;
    }
    // Decoded into a local record and copied only after the check, so a failed read or a bad
    // record leaves the font loaded before in use.
    strokes::FontRecord f;
    rt::le::decode(record, strokes::font_fields, f);
    const float xdiv = f.xdiv;
    const float ydiv = f.ydiv;
    if (!usable_font(xdiv, ydiv, f.index, f.data)) {
        G3EROO(75);
        return;
    }
    FONTCM.xdiv = xdiv;
    FONTCM.ydiv = ydiv;
    FONTCM.index = f.index;
    FONTCM.data = f.data;
    FONTCM.loaded = font;
}

void GETCHR(unsigned char code, int& k, int& count, float& x0, float& y0) {
    // Without a font, and for codes the index does not hold, no strokes.
    k = 0;
    count = 0;
    x0 = y0 = 0.0f;
    if (FONTCM.loaded == 0 || code < strokes::kFontFirstCode || code > strokes::kFontLastCode) return;
    k = FONTCM.index[code - strokes::kFontFirstCode];
    // The length word counts the reference point too, hence one less stroke. For k = 1 and m = 4,
    // word 2 is the reference and words 3 to 5 are the three strokes; KHRCRD leaves k at 3, ready
    // for the caller's loop.
    count = FONTCM.data[k - 1] - 1;
    ++k;
    bool down;
    KHRCRD(k, x0, y0, down);
}

// Reads the word at the 1-based position k and moves k on, so successive calls walk along a glyph.
// The word -5125 is a pen-up point at x = 20, y = 5 (20 * 256 + 5); with divisors 40 and 10 both
// results are 0.5.
void KHRCRD(int& k, float& x, float& y, bool& pen_down) {
    strokes::Point p = strokes::decode(FONTCM.data[k - 1]);
    pen_down = p.pen_down;
    x = static_cast<float>(p.x) / FONTCM.xdiv;
    y = static_cast<float>(p.y) / FONTCM.ydiv;
    ++k;
}

}  // namespace gfx
