// The alignment computations on their own: the station text on a table of
// values, stationing against figures of courses and arcs (nearest segment,
// ties, the first arc's back tangent, the last segment's extension), points
// at a station and back, the textbook elements of a circular curve, the
// curve fits and their refusals, points on the current curve and back, and
// the events of a stake-out table. Expected values come from the text of
// the rules and from a separate calculation (plane trigonometry by hand or
// in a short script), never from this code's own output.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "palvik/core/text.h"
#include "palvik/geometry/curvepoints.h"
#include "palvik/geometry/curves.h"
#include "palvik/geometry/path.h"
#include "palvik/geometry/stakeout.h"
#include "palvik/core/station.h"

namespace {

using namespace palvik;

constexpr double kPi = 3.141592653589793;
double deg(double d) { return d * kPi / 180.0; }

std::string text_of(double sta) { return a1_text(station_text(sta)); }

TEST(StationText, HundredsPlusRemainderAndThreeDecimals) {
    struct Case {
        double station;
        const char* text;  // all 16 columns
    } cases[] = {
        {0.0, "        0+00.000"},
        {0.0004, "        0+00.000"},
        {0.0006, "        0+00.001"},
        {5.0, "        0+05.000"},
        {12.3456, "        0+12.346"},
        {99.9996, "        1+00.000"},
        {1234.5678, "       12+34.568"},
        {123456.7894, "     1234+56.789"},
        {-5.0, "       -0+05.000"},
        {-1234.5678, "      -12+34.568"},
        {-0.3, "       -0+00.300"},
        // A negative station that prints as zero has no sign.
        {-0.0004, "        0+00.000"},
        // Eight digits of hundreds fit; the sign then stands in column 1.
        {9999999999.4, " 99999999+99.400"},
        {-9999999999.4, "-99999999+99.400"},
        {1.0E10, "****************"},
        {-1.0E10, "****************"},
        {1.0E20, "****************"},
        {std::nan(""), "****************"},
    };
    for (const auto& c : cases) EXPECT_EQ(text_of(c.station), c.text) << c.station;
}

// Courses east then north: (0, 0), (100, 0), (100, 100).
Path corner() {
    Path p;
    p.begin({1, 0, 0}, 0.0);
    p.add_course({2, 100, 0});
    p.add_course({3, 100, 100});
    return p;
}

// A quarter circle turning left about (0, 100) from (0, 0) to (100, 100),
// then a course north to (100, 200).
Path left_arc_then_course() {
    Path p;
    p.begin({1, 0, 0}, 0.0);
    p.add_arc({9, 0, 100}, 1, {2, 100, 100});
    p.add_course({3, 100, 200});
    return p;
}

struct StationCase {
    const char* name;
    double x, y;
    int segment;
    double station, offset;
};

void expect_stations(const Path& path, const std::vector<StationCase>& cases) {
    for (const auto& c : cases) {
        const StationOffset r = station_on_path(path, c.x, c.y);
        EXPECT_EQ(r.segment, c.segment) << c.name;
        EXPECT_NEAR(r.station, c.station, 1e-9) << c.name;
        EXPECT_NEAR(r.offset, c.offset, 1e-9) << c.name;
    }
}

TEST(Stationing, CoursesNearestSegmentAndExtensions) {
    expect_stations(corner(), {
                                  {"beside the first course, to the right", 50, -10, 1, 50, 10},
                                  {"before the start: projected, to the left", -20, 5, 1, -20, -5},
                                  {"inside the corner, nearer the second course", 95, 8, 2, 108, -5},
                                  {"outside the corner, beside the second course", 110, 5, 2, 105, 10},
                                  {"outside the corner, abreast of the vertex: a tie", 110, -10, 1, 110, 10},
                                  {"beyond the last vertex, on the extension", 120, 200, 2, 300, 20},
                              });
    // Beyond an obtuse corner both courses are as far (the distance to the
    // vertex); the second one lies less beyond its end and wins. Along it
    // (100, 50) / |..| the point (5, -20) from the vertex is at -4.4721 and
    // 20.1246 to the right.
    Path bend;
    bend.begin({1, 0, 0}, 0.0);
    bend.add_course({2, 100, 0});
    bend.add_course({3, 200, 50});
    expect_stations(bend, {{"beyond an obtuse corner", 105, -20, 2, 95.52786404500043, 20.12461179749811}});
}

TEST(Stationing, ArcsBackTangentAndForwardTangent) {
    const double quarter = 50 * kPi;  // the arc's length, 100 pi / 2
    expect_stations(left_arc_then_course(),
                    {
                        // 45 degrees round from the start, 110 from the centre:
                        // outside a left turn is to the right.
                        {"outside the arc", 110 * std::cos(deg(-45)), 100 + 110 * std::sin(deg(-45)), 1, quarter / 2, 10},
                        {"inside the arc", 80 * std::cos(deg(-45)), 100 + 80 * std::sin(deg(-45)), 1, quarter / 2, -20},
                        {"behind the arc's start, on its back tangent", -30, 5, 1, -30, -5},
                        {"beside the course after the arc", 90, 150, 2, quarter + 50, -10},
                        {"beyond the last vertex", 110, 250, 2, quarter + 150, 10},
                    });
    // The mirror image: a right turn about (0, -100); inside is to the right.
    Path right;
    right.begin({1, 0, 0}, 1000.0);
    right.add_arc({9, 0, -100}, -1, {2, 100, -100});
    expect_stations(right, {{"inside a right turn", 90 * std::cos(deg(45)), -100 + 90 * std::sin(deg(45)), 1,
                             1000 + quarter / 2, 10}});
    // After the last arc the extension is its forward tangent (south here).
    expect_stations(right, {{"beyond the arc's end", 95, -130, 1, 1000 + quarter + 30, 5}});
}

TEST(Stationing, APathWithoutSegmentsHasNone) {
    Path p;
    p.begin({1, 0, 0}, 0.0);
    EXPECT_EQ(station_on_path(p, 5, 5).segment, 0);
}

TEST(Stationing, PointsAtAStationAreStationedBack) {
    // A course, a left arc, a course, a right arc: stations before the
    // start, on every piece and beyond the end, offsets on both sides.
    Path p;
    p.begin({1, 0, 0}, 500.0);
    p.add_course({2, 100, 0});
    p.add_arc({3, 100, 200}, 1, {4, 300, 200});
    p.add_course({5, 300, 300});
    p.add_arc({6, 450, 300}, -1, {7, 450, 450});
    const double stations[] = {480, 500, 550, 650, 800, 850, 980, 1100, 1300};
    for (double s : stations) {
        for (double o : {-7.5, 0.0, 12.0}) {
            int piece = piece_at_station(p, s);
            if (piece < 0) piece = static_cast<int>(p.pieces.size()) - 1;
            double x = 0, y = 0;
            point_at_station(p.pieces[static_cast<std::size_t>(piece)], s, o, x, y);
            const StationOffset back = station_on_path(p, x, y);
            EXPECT_NEAR(back.station, s, 1e-9) << s << " " << o;
            EXPECT_NEAR(back.offset, o, 1e-9) << s << " " << o;
        }
    }
    EXPECT_NEAR(p.end_station(), 500 + 100 + 100 * kPi + 100 + 75 * kPi, 1e-9);
}

TEST(CircularCurve, TextbookElementsOfRadius1000AndDelta30) {
    // T = R tan(D/2), L = R D, E = R / cos(D/2) - R, C = 2 R sin(D/2); the
    // degree by chord 2 asin(50 / R) = 5-43-55.08, by arc 100 / R = 5-43-46.48.
    const CurveElements e = curve_elements(1000.0, deg(30));
    EXPECT_NEAR(e.tangent, 267.949192, 1e-6);
    EXPECT_NEAR(e.length, 523.598776, 1e-6);
    EXPECT_NEAR(e.external, 35.276180, 1e-6);
    EXPECT_NEAR(e.chord, 517.638090, 1e-6);
    EXPECT_NEAR(e.degree_chord, deg(5 + 43 / 60.0 + 55.08 / 3600), 0.005 * kPi / 648000);
    EXPECT_NEAR(e.degree_arc, deg(5 + 43 / 60.0 + 46.48 / 3600), 0.005 * kPi / 648000);
    EXPECT_EQ(curve_elements(50.0, deg(30)).degree_chord, 0.0) << "a radius of 50 or less has no chord degree";
}

TEST(CircularCurve, TangentsGiveTheTurnAndTheCentralAngle) {
    struct Case {
        const char* name;
        double fx, fy;  // the forward point; back point (-100, 0), PI (0, 0)
        CurveFault fault;
        int turn;
        double delta_degrees;
    } cases[] = {
        {"turning left 30 degrees", 100 * std::cos(deg(30)), 100 * std::sin(deg(30)), CurveFault::none, 1, 30},
        {"turning right 30 degrees", 100 * std::cos(deg(30)), -100 * std::sin(deg(30)), CurveFault::none, -1, 30},
        {"turning left 150 degrees", -100 * std::cos(deg(30)), 100 * std::sin(deg(30)), CurveFault::none, 1, 150},
        {"in line: no deflection", 100, 0, CurveFault::in_line, 0, 0},
        {"reversed: a half turn", -50, 0, CurveFault::reversed, 0, 0},
        {"the forward point on the PI", 0, 0, CurveFault::zero_tangent, 0, 0},
    };
    for (const auto& c : cases) {
        TangentCurve t;
        EXPECT_EQ(tangents(-100, 0, 0, 0, c.fx, c.fy, t), c.fault) << c.name;
        if (c.fault != CurveFault::none) continue;
        EXPECT_EQ(t.turn, c.turn) << c.name;
        EXPECT_NEAR(t.delta, deg(c.delta_degrees), 1e-12) << c.name;
    }
}

TEST(CircularCurve, FitByRadiusAndByTangent) {
    // Back tangent heading east into the PI (1000, 0), turning left 30
    // degrees: PC = PI - T east, PT = PI + T at 30 degrees, the centre R
    // north of the PC.
    TangentCurve c;
    ASSERT_EQ(tangents(0, 0, 1000, 0, 1000 + std::cos(deg(30)), std::sin(deg(30)), c), CurveFault::none);
    curve_by_radius(1000, 0, 1000, c);
    EXPECT_NEAR(c.tangent, 267.949192, 1e-6);
    EXPECT_NEAR(c.pc_x, 732.050808, 1e-6);
    EXPECT_NEAR(c.pc_y, 0.0, 1e-9);
    EXPECT_NEAR(c.pt_x, 1000 + 267.949192 * std::cos(deg(30)), 1e-6);
    EXPECT_NEAR(c.pt_y, 267.949192 * std::sin(deg(30)), 1e-6);
    EXPECT_NEAR(c.centre_x, 732.050808, 1e-6);
    EXPECT_NEAR(c.centre_y, 1000.0, 1e-6);
    TangentCurve by_t = c;
    ASSERT_EQ(curve_by_tangent(1000, 0, 267.949192, by_t), CurveFault::none);
    EXPECT_NEAR(by_t.radius, 1000.0, 1e-5);
    EXPECT_EQ(curve_by_tangent(1000, 0, 0.0, by_t), CurveFault::zero_tangent);
    EXPECT_EQ(curve_by_tangent(1000, 0, -5.0, by_t), CurveFault::negative_tangent);
}

TEST(CircularCurve, SimpleCurveOfFiveDegreesByArc) {
    // D 5 degrees (arc): R = 100 / D = 1145.915590, T = R tan 15 = 307.047157,
    // L = 600 exactly for 30 degrees. From the PC at the origin heading
    // along the X axis, turning left: PI (T, 0), PT = PI + T at 30 degrees.
    const SimpleCurve s = simple_curve(0, 0, 0, 1, deg(5), deg(30));
    EXPECT_NEAR(s.radius, 1145.915590, 1e-6);
    EXPECT_NEAR(s.tangent, 307.047157, 1e-6);
    EXPECT_NEAR(s.length, 600.0, 1e-9);
    EXPECT_NEAR(s.pi_x, 307.047157, 1e-6);
    EXPECT_NEAR(s.pt_x, 307.047157 * (1 + std::cos(deg(30))), 1e-6);
    EXPECT_NEAR(s.pt_y, 307.047157 * std::sin(deg(30)), 1e-6);
    EXPECT_NEAR(s.forward, deg(30), 1e-12);
    EXPECT_NEAR(simple_curve(0, 0, 0, -1, deg(5), deg(30)).forward, deg(330), 1e-12);
}

// The current curve of radius 1000 turning TURN by 30 degrees from a back
// tangent along the X axis into the PI (1000, 0), the PC at station 5000.
CurveFrame frame(int turn) {
    TangentCurve c;
    tangents(0, 0, 1000, 0, 1000 + std::cos(deg(30)), turn * std::sin(deg(30)), c);
    curve_by_radius(1000, 0, 1000, c);
    CurveFrame f;
    f.turn = c.turn;
    f.radius = c.radius;
    f.back = c.back;
    f.forward = c.forward;
    f.pc_station = 5000;
    f.pt_station = 5000 + c.radius * c.delta;
    f.pc_radial = c.back + c.turn * kPi / 2;
    f.pt_radial = c.forward - c.turn * kPi / 2;
    f.pc_x = c.pc_x;
    f.pc_y = c.pc_y;
    f.pt_x = c.pt_x;
    f.pt_y = c.pt_y;
    f.centre_x = c.centre_x;
    f.centre_y = c.centre_y;
    return f;
}

TEST(CurrentCurve, SetOutAndStationBackBeforeOnAndAfterTheArc) {
    for (int turn : {1, -1}) {
        const CurveFrame f = frame(turn);
        for (double s : {4800.0, 5000.0, 5100.0, 5261.8, 5523.598776, 5700.0}) {
            for (double o : {-25.0, 0.0, 10.0}) {
                double x = 0, y = 0;
                set_out_on_curve(f, s, o, x, y);
                const CurveStation back = station_on_curve(f, x, y);
                EXPECT_NEAR(back.station, s, 1e-4) << turn << " " << s << " " << o;
                EXPECT_NEAR(back.offset, o, 1e-4) << turn << " " << s << " " << o;
                double fx = 0, fy = 0;
                set_out_on_curve(f, s, 0.0, fx, fy);
                EXPECT_NEAR(back.foot_x, fx, 1e-4);
                EXPECT_NEAR(back.foot_y, fy, 1e-4);
            }
        }
    }
    // To the right of travel: behind the PC of a left curve (heading +X)
    // that is -Y, on its arc outward from the centre.
    const CurveFrame left = frame(1);
    double x = 0, y = 0;
    set_out_on_curve(left, 4900, 10, x, y);
    EXPECT_NEAR(x, 732.050808 - 100, 1e-6);
    EXPECT_NEAR(y, -10, 1e-9);
    set_out_on_curve(left, 5000 + 1000 * deg(15), 10, x, y);
    EXPECT_NEAR(std::hypot(x - left.centre_x, y - left.centre_y), 1010, 1e-9);
}

struct Expected {
    bool vertex;
    double station;
    bool written = true, stored = true;
};

void expect_events(const std::vector<StakeEvent>& events, const std::vector<Expected>& expected, const char* name) {
    ASSERT_EQ(events.size(), expected.size()) << name;
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].vertex, expected[i].vertex) << name << " " << i;
        EXPECT_NEAR(events[i].station, expected[i].station, 1e-9) << name << " " << i;
        EXPECT_EQ(events[i].written, expected[i].written) << name << " " << i;
        EXPECT_EQ(events[i].stored, expected[i].stored) << name << " " << i;
    }
}

// A course of 100 and a left arc of radius 200 / pi through a quarter turn
// (length 100): vertices at stations 0, 100 and 200.
Path course_and_arc() {
    Path p;
    const double r = 200 / kPi;
    p.begin({1, 0, 0}, 0.0);
    p.add_course({2, 100, 0});
    p.add_arc({3, 100, r}, 1, {4, 100 + r, r});
    return p;
}

TEST(StakeOut, EventsInStationOrder) {
    const Path p = course_and_arc();
    ASSERT_NEAR(p.end_station(), 200.0, 1e-9);
    expect_events(stake_out_events(p, 0, std::nullopt, 30, 50),
                  {{true, 0}, {false, 30}, {false, 80}, {true, 100}, {false, 130}, {false, 180}, {true, 200}},
                  "first and regular interval, to the last vertex");
    expect_events(stake_out_events(p, 0, std::nullopt, 50, 50),
                  {{true, 0}, {false, 50}, {true, 100}, {false, 100, false, true}, {false, 150}, {true, 200}},
                  "on a course's end vertex only the vertex is written, the point is stored");
    // A first interval that reaches the arc's end exactly.
    expect_events(stake_out_events(p, 0, std::nullopt, p.end_station(), 50),
                  {{true, 0}, {true, 100}, {true, p.end_station()}, {false, p.end_station(), false, false}},
                  "at an arc's end the point is neither written nor stored");
    expect_events(stake_out_events(p, 20, 180.0, 0, 0), {{true, 0}, {false, 20}, {true, 100}, {false, 180}},
                  "both intervals 0: one step from F to E");
    expect_events(stake_out_events(p, 0, 180.0, 0, 0), {{true, 0}, {true, 100}, {false, 180}},
                  "both intervals 0 from the first vertex: E alone");
    expect_events(stake_out_events(p, 0, 150.0, 30, 50),
                  {{true, 0}, {false, 30}, {false, 80}, {true, 100}, {false, 130}, {false, 150}},
                  "passing E: one more point at E, and the table ends");
    expect_events(stake_out_events(p, 0, 150.0, 30, 0), {{true, 0}, {false, 30}, {true, 100}, {false, 150}},
                  "no regular interval: E - F - first");
    const auto beyond = stake_out_events(p, 0, 300.0, 120, 120);
    expect_events(beyond, {{true, 0}, {true, 100}, {false, 120}, {true, 200}, {false, 240}, {false, 300}},
                  "beyond the last vertex, along the arc's forward tangent");
    // The arc ends heading +Y: the point 100 beyond it.
    EXPECT_NEAR(beyond.back().x, 100 + 200 / kPi, 1e-9);
    EXPECT_NEAR(beyond.back().y, 200 / kPi + 100, 1e-9);
    expect_events(stake_out_events(p, 0, std::nullopt, 0, 0), {{true, 0}, {true, 100}, {true, 200}},
                  "no interval and no end: the vertices");
    // A first station before the figure's start: the points before it lie
    // on the first course's line, in station order before the first vertex.
    const auto before = stake_out_events(p, -50, std::nullopt, 100, 100);
    expect_events(before, {{false, -50}, {true, 0}, {false, 50}, {true, 100}, {false, 150}, {true, 200}},
                  "from a station before the first vertex");
    EXPECT_NEAR(before.front().x, -50, 1e-9);
    EXPECT_NEAR(before.front().y, 0, 1e-9);
}

}  // namespace
