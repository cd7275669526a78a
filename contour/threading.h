// Contour threading: the loose segments that the cutting filed under each
// level become contour lines. A line starts at an unused segment and grows at
// both ends by segments whose ends meet its ends; its direction is settled,
// a steering point is added beyond each end, and its points are replayed in
// line order through the smoothing into the contour store.
//
// Which segment joins next follows the passes over the level's segment
// buffer exactly: in a pass each unused segment is tried in buffer order
// against the line's begin and end as they are at that moment, and passes
// repeat until one attaches nothing; a level of more than 2000 segments is
// offered in chunks of 2000 unused segments. The candidates of each step are
// found through a hash of the segments' end points instead of a scan, so the
// work grows near linearly with the segments of a level, and ends that meet
// three or more at one place join in the same order as the passes give.
//
// A level's segments are read once and their used marks kept in memory for
// the whole level, chunks included, so the marks are never written back to
// "LNKLST" (the file is deleted when the phase ends).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace contour {

constexpr int kSegmentBuffer = 2000;  // segments of a level offered at once
constexpr float kJoinTolerance = 0.001f;

// Two points are equal when they differ by at most 0.001 in X and in Y.
bool LEQUAL(float x1, float y1, float x2, float y2);

// A segment of a level, in the order of the level's list.
struct LevelSegment {
    float xa = 0.0f, ya = 0.0f, xb = 0.0f, yb = 0.0f;
};

// One step of growing a line: the segment (its position in the level's list)
// and which of its ends is added at which end of the line.
struct Join {
    int segment = 0;
    bool at_begin = false;  // added at the line's begin (else at its end)
    bool adds_b = false;    // the segment's end B is added (else its end A)
    bool operator==(const Join&) const = default;
};
struct ThreadedLine {
    int start = 0;  // the segment the line starts with, A as its begin
    std::vector<Join> joins;
    bool operator==(const ThreadedLine&) const = default;
};

// The lines of a level in the order they are started, with every join in
// the order it is made; segments whose ends are equal and that are met while
// a start is looked for are dropped. `capacity` is the segment buffer.
std::vector<ThreadedLine> thread_segments(std::span<const LevelSegment> segments, int capacity = kSegmentBuffer);

// The threading phase's routines.
void CONSRT(std::int16_t conhed_unit, std::int16_t conpnt_unit, std::int16_t sorter_unit);
void SRTCON(float elevation, std::int16_t first);
void LODBUF(std::vector<LevelSegment>& buffer, std::vector<std::int16_t>& records, std::vector<bool>& used,
            int capacity, int& count, std::int16_t& next);
void BEGCON(float xa, float ya, float xb, float yb, float elevation);
void ADDBEG(float x, float y, bool& used, int& attached);
void ADDEND(float x, float y, bool& used, int& attached);
void ENDCON();

// The threading log of the line back empty, as before the first BEGCON,
// with the program's blocks.
void reset_threading();

}  // namespace contour
