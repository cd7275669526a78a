// Contour labels: the elevation of each index contour written along the
// contour itself, where the line is straight enough, not near the map's
// vertical, inside the map window and not too near the previous labels of
// the same contour; each label records a clear box. The right-reading rule
// that sets a text's start and up vector serves the grid annotation too.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace contour {

constexpr int kLabelRun = 20;    // points of a run
constexpr int kLabelRing = 20;   // label starts remembered per contour
constexpr std::size_t kLabelText = 20;  // characters of a label's text

// The start points of the last labels placed on a contour.
struct LabelRing {
    std::array<float, kLabelRing> x{}, y{};
};

// A number as the map's texts show it: rounded to the decimals, at most 20
// characters (RENCOD, or DENCOD for a 64-bit value). False when it does not
// fit; the text is then the field of stars.
bool number_text(float value, std::int16_t decimals, std::string& text);
bool number_text(double value, std::int16_t decimals, std::string& text);

// The labelling phase: nothing when index contours or labels are off; else
// the text attributes, the map frame's view, the window test shrunk by the
// label margin, and every index contour labelled.
void ADDANN(std::int16_t box_unit);

// Labels the current contour.
void ANNCON();

// A label start of the contour (of `count` placed, the last 20 kept) lies
// nearer to (x, y) than the least distance.
bool TONEAR(const LabelRing& ring, std::int16_t count, float x, float y);

// The run's chord (first to last point) is shorter than the label.
bool TOSHRT(std::span<const float> x, std::span<const float> y, int n, float length);

// The run's chord is within 0.1 rad of the map's vertical or its reverse.
bool TOPERP(std::span<const float> x, std::span<const float> y, int n, float up_angle);

// The run bends too much: more than 0.2 rad per point on average, or more
// than 0.4 rad between its first and last chords.
bool TOANG(std::span<const float> x, std::span<const float> y, int n);

// Draws one label along the run and records its box.
void DRWANN(std::span<const float> x, std::span<const float> y, int n, std::string_view text, float length,
            float elevation);

// The point of segment A-B at the radius from the centre, the one further
// along from A when both are.
void DSTPNT(float cx, float cy, float ax, float ay, float bx, float by, float radius, float& x, float& y,
            bool& found);

// The start and up vector of a text along P1-P2 that reads from left to
// right on the map (upward when the chord runs along the map's vertical).
void RGHRDN(float x1, float y1, float x2, float y2, float up_angle, float& sx, float& sy, float& ux, float& uy);

// The difference of two angles folded into 0 to pi.
float ADIFF(float a, float b);

// The angle brought into 0 to 2 pi.
float ANORM(float a);

}  // namespace contour
