// The drawing path of the graphics kernel: move, draw and marker in world
// coordinates, and the pipeline that carries every point through the view
// transformation, six clipping stages (left, right, bottom, top, back,
// front), the projection and the window-to-device mapping to the device.
// Each stage remembers the last point it received, so a line is the segment
// from that point to the new one. Texts and markers are not clipped
// geometrically: their anchor point decides.
//
// Points that are not finite numbers never enter the pipeline, and an
// intersection that cannot be computed as a finite point is not passed on.
#pragma once

#include <array>
#include <cstdint>

namespace gfx {

// Operation carried with every point.
enum : std::int16_t { kOpMove = 1, kOpDraw = 2, kOpText = 3, kOpMarker = 4 };

enum ClipStage { kLeft = 0, kRight, kBottom, kTop, kBack, kFront };

// Clip-stage memory: per stage the last point received and, for the side
// stages, the plane's value at that point's z.
struct CLPMCM {
    struct Stage {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        float boundary = 0.0f;
    };
    std::array<Stage, 6> stage{};
};
extern struct CLPMCM CLPMCM;

void MOVAB3(float x, float y, float z);
void MOVAB2(float x, float y);
void LINAB3(float x, float y, float z);
void LINAB2(float x, float y);
void MRKAB3(float x, float y, float z);
void MOVRL3(float dx, float dy, float dz);

// The point times the view matrix, in place.
void VUPLTR(float& x, float& y, float& z);

// A point already in view coordinates entering the pipeline (the text
// routines hand their anchor points so).
void enter_pipeline(std::int16_t op, float x, float y, float z);

void CLPLFT(std::int16_t op, float x, float y, float z);
void CLPRGH(std::int16_t op, float x, float y, float z);
void CLPBOT(std::int16_t op, float x, float y, float z);
void CLPTOP(std::int16_t op, float x, float y, float z);
void CLPAFT(std::int16_t op, float x, float y, float z);
void CLPFOR(std::int16_t op, float x, float y, float z);
void DOPROJ(std::int16_t op, float x, float y, float z);
void VUTRN(std::int16_t op, float x, float y, float z);

// z where the segment from (a0, z0) to (a1, z1) meets the plane a = s*z + o.
float CLPZ(float a1, float z1, float a0, float z0, float s, float o);
// The other coordinate at the intersection (ai, zi) of the segment from
// (a0, b0, z0) to (a, b, z).
float CLPXOY(float a, float b, float z, float a0, float b0, float z0, float ai, float zi);

}  // namespace gfx
