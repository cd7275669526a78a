// The point buffer of DIGIT's features and the digitized data file.
//
// The data file (unit 14) is a text file of keyword lines in the order the
// commands ran, each beginning with a blank; a line whose keyword is "*"
// continues the command before it. A feature collects its points here, at
// most 100 at a time: when the buffer is full its first 48 points are
// written (whole lines of every kind) and the rest kept, so a feature of
// any length is written while it is digitized. A feature ends when its
// buffer is written in full, or is dropped with the buffer unwritten.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "runtime/format.h"

namespace digit {

constexpr int kBufferPoints = 100;

// The kinds of feature.
enum FeatureKind : std::int16_t {
    kPathFeature = 1,
    kPointsFeature = 2,
    kContourFeature = 3,
    kBoundaryFeature = 4,
};

struct PBUFCM {
    std::int16_t kind = 0;
    std::int16_t count = 0;            // points in the buffer
    bool first = true;                 // the feature's first line is still to be written
    std::int16_t feature_count = 0;    // points of the feature so far, written ones included
    float feature_value = 0.0f;        // the contour's elevation, a path's start elevation
    std::array<float, kBufferPoints> x{}, y{}, z{};
    bool feature_open = false;         // a feature has begun and its command has not returned
};
extern struct PBUFCM PBUFCM;

// One line of the data file; a line that cannot be written ends the run
// naming the file.
void data_line(std::string_view layout, std::initializer_list<rt::Item> items);

// Whether a point's easting, northing and elevation fit the fields of the
// feature lines (F10.2); a point that does not is refused, never written
// as asterisks.
bool point_fits(float x, float y, float z);
// Says on line 23 that a digitized point is refused for it.
void point_refused();

// Starts a feature: an empty buffer, its first line still to come.
void INTCRD(std::int16_t kind, float value);
// Appends a point; a full buffer writes its first part first.
void PUTCRD(float x, float y, float z);
// Removes the last point of the buffer; with an empty buffer it says so
// (points already written stay in the file).
void DELCRD();
// Shows the last point on line 18.
void DSPCRD();
// Writes the whole buffer and empties it.
void DMPALL();
// Writes the first (count / 12) * 6 points of the buffer and keeps the rest.
void DMPHLF();

// The feature being digitized: open from INTCRD until its command returns
// (written, cancelled or aborted). Each feature command holds one.
class OpenFeature {
public:
    OpenFeature() = default;
    ~OpenFeature();
    OpenFeature(const OpenFeature&) = delete;
    OpenFeature& operator=(const OpenFeature&) = delete;
};
// When the run is ended by SIGTERM or SIGHUP: the open feature's points are
// written as another command would write them (DMPALL); nothing when no
// feature is open.
void write_open_feature();

}  // namespace digit
