// contour_lines: the contour lines that CONTOUR threads for a map, before
// they are smoothed, for the benchmark's comparison with another contour
// generator. It runs the program's own steps (the model, the format file,
// the map window, the scratch copy with its nudged elevations, the cutting
// and the threading of each level) in the current folder and prints each
// level, then each of its lines: whether it is closed, and its points.
//
//   contour_lines MODEL FORMAT CORNER-X CORNER-Y SCALE
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "contour/levels.h"
#include "contour/model.h"
#include "contour/run.h"
#include "contour/threading.h"
#include "services/lognames.h"
#include "services/messages.h"

int main(int argc, char** argv) {
    using namespace contour;
    if (argc != 6) {
        std::fprintf(stderr, "usage: contour_lines MODEL FORMAT CORNER-X CORNER-Y SCALE\n");
        return 2;
    }
    svc::select_name_form(svc::NameForm::Long);
    svc::EVLOAD(unit::header);
    svc::OPNERR(unit::messages, file::messages, 0, unit::screen);
    bool failed = true;
    OPNDTM(unit::triangles, unit::points, argv[1], failed);
    if (failed) return 1;
    GETFMT(unit::screen, unit::format, argv[2], failed);
    if (failed) return 1;
    // North up, the lower left corner and the scale as typed.
    MAPWCM.corner_x[0] = static_cast<float>(std::strtod(argv[3], nullptr) - DTMCM.X0);
    MAPWCM.corner_y[0] = static_cast<float>(std::strtod(argv[4], nullptr) - DTMCM.Y0);
    MAPWCM.up_angle = 90.0f * 0.0174533f;
    MAPWCM.up_azimuth = 0.0f;
    MAPWCM.scale = std::strtof(argv[5], nullptr);
    window_corners();
    NEWPTF(unit::scratch);
    CUTCON(unit::header, unit::segments);
    for (std::int16_t k = 1; k <= LEVLCM.nlevels; ++k) {
        float elevation = 0.0f;
        std::int16_t next = 0;
        REDHED(k, elevation, next);
        std::printf("level %.9g\n", elevation);
        std::vector<LevelSegment> segments;
        std::vector<std::int16_t> records;
        std::vector<bool> used;
        int count = 0;
        LODBUF(segments, records, used, 32767, count, next);
        for (const ThreadedLine& line : thread_segments(segments)) {
            // The points as the threading logs them: a point equal to the end
            // it joins is not added.
            struct P {
                float x, y;
            };
            const LevelSegment& s = segments[static_cast<std::size_t>(line.start)];
            std::deque<P> points = {{s.xa, s.ya}, {s.xb, s.yb}};
            for (const Join& j : line.joins) {
                const LevelSegment& t = segments[static_cast<std::size_t>(j.segment)];
                const P p = j.adds_b ? P{t.xb, t.yb} : P{t.xa, t.ya};
                const P& end = j.at_begin ? points.front() : points.back();
                if (LEQUAL(p.x, p.y, end.x, end.y)) continue;
                if (j.at_begin)
                    points.push_front(p);
                else
                    points.push_back(p);
            }
            const bool closed = LEQUAL(points.front().x, points.front().y, points.back().x, points.back().y);
            std::printf("line %d %zu\n", closed ? 1 : 0, points.size());
            for (const P& p : points) std::printf("%.9g %.9g\n", p.x, p.y);
        }
    }
    return 0;
}
