// The curve, stationing, stake-out and attribute commands run on a job
// with their decoded fields: the points they store against hand values
// (the textbook curve of radius 1000 turning 30 degrees to the right from a
// back tangent heading east into the PI at E 5000, N 5000), their messages,
// and the faults mended: curves refused before anything is stored, runs of
// new numbers counted before the first point, the interrupt between points,
// a missing end station that is no number.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "palvik/core/blocks.h"
#include "palvik/core/command_numbers.h"
#include "palvik/core/figures.h"
#include "palvik/core/jobfiles.h"
#include "palvik/core/primitives.h"
#include "palvik/exec/tests/job_fixture.h"
#include "palvik/geometry/curvepoints.h"
#include "palvik/geometry/curves.h"
#include "palvik/geometry/spiral.h"
#include "palvik/geometry/stakeout.h"
#include "palvik/core/station.h"
#include "palvik/geometry/stationing.h"

namespace palvik_test {
namespace {

using namespace palvik;
using Lines = std::vector<std::string>;

constexpr double kPi = 3.141592653589793;
double deg(double d) { return d * kPi / 180.0; }

// The textbook curve: T = 1000 tan 15 = 267.949192, L = 523.598776.
constexpr double kT = 267.949192431;
constexpr double kL = 523.598775598;

class AlignmentCommands : public JobTest {
protected:
    void SetUp() override {
        JobTest::SetUp();
        start_run(1, 1, 1);
        RUNCM.error_ceiling = 100;
        put_point(1, 4000, 5000);                                             // B
        put_point(2, 5000, 5000);                                             // PI
        put_point(3, 5000 + 1000 * std::sin(deg(120)), 5000 + 1000 * std::cos(deg(120)));  // F, azimuth 120
        new_screen_lines();
    }
    std::int16_t list(const std::vector<std::int16_t>& entries) { return working_list(entries); }
    // The curve values here are worked to six decimals.
    static void expect_point(std::int16_t n, double x, double y, double tolerance = 1e-6) {
        JobTest::expect_point(n, x, y, tolerance);
    }
    // The whole point as the point store gives it.
    struct PointValues {
        double x, y, elevation, station, offset, vc_length;
    };
    PointValues values(std::int16_t n) {
        PointValues v{};
        std::int16_t ier = 0;
        PALPG(n, v.x, v.y, v.elevation, v.station, v.offset, v.vc_length, ier);
        return v;
    }
    // The alignment figure: B, the PC 4, the radius point 5 (R), the PT 6, F.
    std::int16_t alignment() { return list({1, 4, 5, kAttributeRight, 6, 3}); }
    void textbook_curve() {
        run(KZALI, cmd::kAlignmentCurve, {1, 1, 2, 3, 4, 5, 6, 1000, 0, 10000, 0});
        new_screen_lines();
    }
};

TEST_F(AlignmentCommands, TheAlignmentCurveOfTheTextbook) {
    run(KZALI, cmd::kAlignmentCurve, {1, 1, 2, 3, 4, 5, 6, 1000, 0, 10000, 0});
    const auto& A = ALNCM;
    EXPECT_EQ(A.curve_number, 1);
    EXPECT_EQ(A.turn, -1.0);
    EXPECT_NEAR(A.radius, 1000, 1e-9);
    EXPECT_NEAR(A.pc_station, 10000 + 1000 - kT, 1e-6);
    EXPECT_NEAR(A.pt_station, 10000 + 1000 - kT + kL, 1e-6);
    EXPECT_NEAR(A.back_direction, kPi, 1e-12);
    EXPECT_NEAR(A.forward_direction, deg(330), 1e-9);
    EXPECT_NEAR(A.pc_radial, kPi / 2, 1e-12);
    EXPECT_EQ(A.pc_point, 4);
    EXPECT_EQ(A.pt_point, 6);
    EXPECT_EQ(A.radius_point, 5);
    expect_point(4, 5000 - kT, 5000);
    expect_point(5, 5000 - kT, 4000);
    expect_point(6, 5000 + kT * std::cos(deg(30)), 5000 - kT * std::sin(deg(30)));
    const PointValues pc = values(4);
    EXPECT_EQ(pc.elevation, 0.0);
    EXPECT_NEAR(pc.station, 10732.050808, 1e-6);
    EXPECT_EQ(pc.offset, 0.0);
    EXPECT_EQ(pc.vc_length, 0.0);
    // (Its report is checked end to end.)
    new_screen_lines();
    // By its tangent, and by the distance from B to the PC.
    run(KZALI, cmd::kAlignmentCurve, {2, 1, 2, 3, 4, 5, 6, 0, kT, 0, 0});
    EXPECT_NEAR(ALNCM.radius, 1000, 1e-6);
    run(KZALI, cmd::kAlignmentCurve, {3, 1, 2, 3, 4, 5, 6, 0, 0, 0, 1000 - kT});
    EXPECT_NEAR(ALNCM.radius, 1000, 1e-6);
    EXPECT_NEAR(ALNCM.pc_station, 1000 - kT, 1e-6);
}

TEST_F(AlignmentCommands, StationingGoesOnFromTheCurveBefore) {
    textbook_curve();
    const double pt = ALNCM.pt_station;
    run(KZALI, cmd::kAlignmentCurve, {2, 1, 2, 3, 7, 8, 9, 500, 0, -1, 0});
    EXPECT_NEAR(ALNCM.pc_station, pt + 1000 - 500 * std::tan(deg(15)), 1e-6);
    // With no curve before, the error is reported and -1 is B's station.
    clear_alignment();
    new_screen_lines();
    run(KZALI, cmd::kAlignmentCurve, {2, 1, 2, 3, 7, 8, 9, 500, 0, -1, 0});
    const Lines lines = new_screen_lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 2),
              (Lines{" ---------- ERROR", "  NO PREVIOUS CURVE TO DEFINE STATIONING"}));
    EXPECT_NEAR(ALNCM.pc_station, -1 + 1000 - 500 * std::tan(deg(15)), 1e-6);
}

TEST_F(AlignmentCommands, AFailedCurveStoresNothingAndKeepsTheCurrentCurve) {
    put_point(10, 6000, 5000);  // on the back line, beyond the PI
    put_point(11, 3000, 5000);  // on the back line, behind B
    struct Case {
        const char* name;
        std::vector<double> fields;
        Lines lines;
    } cases[] = {
        {"an undefined back point", {2, 99, 2, 3, 4, 5, 6, 1000, 0, 0, 0}, {" ---------- ERROR", "  POINT    99 UNDEFINED"}},
        {"tangents in line", {2, 1, 2, 10, 4, 5, 6, 1000, 0, 0, 0}, {" ---------- ERROR", "  TANGENTS IN LINE"}},
        {"reversed tangents", {2, 1, 2, 11, 4, 5, 6, 1000, 0, 0, 0}, {" ---------- ERROR", "  TANGENTS REVERSED"}},
        {"the forward point on the PI", {2, 1, 2, 2, 4, 5, 6, 1000, 0, 0, 0},
         {" ---------- ERROR", "  TANGENT LENGTH IS ZERO"}},
        {"a PC on the PI", {2, 1, 2, 3, 4, 5, 6, 0, 0, 0, 1000}, {" ---------- ERROR", "  TANGENT LENGTH IS ZERO"}},
        {"a PC beyond the PI", {2, 1, 2, 3, 4, 5, 6, 0, 0, 0, 1200},
         {" ---------- ERROR", "  TANGENT LENGTH IS NEGATIVE"}},
    };
    for (const auto& c : cases) {
        textbook_curve();
        const struct ALNCM before = ALNCM;
        run(KZALI, cmd::kAlignmentCurve, c.fields);
        // The report, then the point store's reports of the three points it
        // clears (changed positions: warnings).
        const Lines lines = new_screen_lines();
        ASSERT_GE(lines.size(), 2u) << c.name;
        EXPECT_EQ(Lines(lines.begin(), lines.begin() + 2), c.lines) << c.name;
        EXPECT_EQ(std::count(lines.begin(), lines.end(), " ---------- ERROR"), 1) << c.name;
        EXPECT_EQ(std::count(lines.begin(), lines.end(), " -------- WARNING"), 3) << c.name;
        EXPECT_EQ(ALNCM.curve_number, before.curve_number) << c.name;
        EXPECT_EQ(ALNCM.pc_station, before.pc_station) << c.name;
        EXPECT_EQ(ALNCM.radius, before.radius) << c.name;
        for (int n : {4, 5, 6}) expect_cleared(static_cast<std::int16_t>(n));
    }
}

TEST_F(AlignmentCommands, ACurveTangentToTwoLines) {
    textbook_curve();
    const struct ALNCM before = ALNCM;
    // With a radius: the points of the textbook curve, the current curve
    // untouched.
    run(KZALI, cmd::kTangentCurve, {1, 2, 3, 20, 21, 22, kNullValue, 1000});
    expect_point(20, 5000 - kT, 5000);
    expect_point(21, 5000 - kT, 4000);
    expect_point(22, 5000 + kT * std::cos(deg(30)), 5000 - kT * std::sin(deg(30)));
    EXPECT_EQ(ALNCM.pc_station, before.pc_station);
    // Without one, the PC is point 1 itself: T = 1000, R = 1000 / tan 15.
    new_screen_lines();
    run(KZALI, cmd::kTangentCurve, {1, 2, 3, 1, 21, 22});
    expect_point(1, 4000, 5000);
    expect_point(21, 4000, 5000 - 1000 / std::tan(deg(15)));
    expect_point(22, 5000 + 1000 * std::cos(deg(30)), 5000 - 1000 * std::sin(deg(30)));
    // Or the PT is point 3, which stays as it is.
    run(KZALI, cmd::kTangentCurve, {1, 2, 3, 20, 21, 3});
    expect_point(3, 5000 + 1000 * std::sin(deg(120)), 5000 + 1000 * std::cos(deg(120)));
    expect_point(20, 4000, 5000);
    new_screen_lines();
    // Neither: no radius to fit; the new points are stored undefined and
    // reported so.
    run(KZALI, cmd::kTangentCurve, {1, 2, 3, 20, 21, 22});
    const Lines lines = new_screen_lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], "  UNDEFINED RADIUS");
    for (const char* undefined : {"  POINT    20 UNDEFINED", "  POINT    21 UNDEFINED", "  POINT    22 UNDEFINED"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), undefined), lines.end()) << undefined;
    for (int n : {20, 21, 22}) expect_cleared(static_cast<std::int16_t>(n));
    run(KZALI, cmd::kTangentCurve, {1, 2, 2, 20, 21, 22, kNullValue, 1000});
    EXPECT_EQ(new_screen_lines()[1], "  TANGENT LENGTH IS ZERO");
}

TEST_F(AlignmentCommands, SimpleCurvesAndTheirRefusals) {
    put_point(4, 5000 - kT, 5000);
    // D 5 degrees (arc) turning the way the user's angles count (right):
    // R = 1145.915590, T = 307.047157; typed angles reach the routine as
    // the decoder leaves them, in the internal sense.
    auto typed = [](double degrees) { return KZNRM(CONVCM.angle_sense * deg(degrees)); };
    run(KZSCU, cmd::kSimpleCurve, {2, 1, 4, 30, 31, typed(5), typed(30), 1});
    const double t = 307.047157;
    expect_point(30, 5000 - kT + t, 5000);
    expect_point(31, 5000 - kT + t + t * std::cos(deg(30)), 5000 - t * std::sin(deg(30)));
    EXPECT_EQ(new_screen_lines(), (Lines{"   SIMPLE CURVE    2",
                                         "",
                                         "       4       5000.0000       4732.0508",
                                         "",
                                         "      30       5000.0000       5039.0980",
                                         "",
                                         "      31       4846.4764       5305.0086",
                                         "",
                                         "        TAN LENGTH =       307.0472     CURVE LENGTH =       600.0000",
                                         " ",
                                         "                                       BACK AZIMUTH =  90- 0- 0.00",
                                         "                                    FORWARD AZIMUTH = 120- 0- 0.00",
                                         ""}));
    struct Case {
        const char* name;
        double degree, delta;
        double sign;
        const char* message;
    } cases[] = {
        {"a degree of 0", typed(0), typed(30), 1, "  INVALID DEGREE OF CURVE"},
        {"a negative degree", typed(-5), typed(30), 1, "  INVALID DEGREE OF CURVE"},
        {"a half turn", typed(5), typed(180), 1, "  CENTRAL ANGLE IS 180 DEGREES"},
        {"a sign of 2", typed(5), typed(30), 2, "  CURVE SIGN MUST BE 1 OR -1"},
    };
    for (const auto& c : cases) {
        put_point(30, 1, 1);
        put_point(31, 2, 2);
        new_screen_lines();
        run(KZSCU, cmd::kSimpleCurve, {2, 1, 4, 30, 31, c.degree, c.delta, c.sign});
        EXPECT_EQ(new_screen_lines()[1], c.message) << c.name;
        expect_cleared(30);
        expect_cleared(31);
    }
}

TEST_F(AlignmentCommands, TheSimpleCurveHandsOnToTheExitSpiral) {
    put_point(4, 5000 - kT, 5000);
    auto typed = [](double degrees) { return KZNRM(CONVCM.angle_sense * deg(degrees)); };
    SPIRCM.spiral_number = 100;
    SPIRCM.degree = deg(4);
    SPIRCM.turn = -1;
    run(KZSCU, cmd::kSimpleCurve, {104, 1, 4, 30, 31, typed(5), typed(30), 1, 0, 0, 250, 2});
    const std::vector<double> rewritten(DATACM.RDATA.begin(), DATACM.RDATA.begin() + 8);
    EXPECT_EQ(rewritten, (std::vector<double>{100, 30, 107, 106, 31, -250, -deg(4), 1}));
    // Spiral 9995 would lay out points up to 10002: refused before any point.
    SPIRCM.spiral_number = 9995;
    put_point(30, 1, 1);
    new_screen_lines();
    run(KZSCU, cmd::kSimpleCurve, {104, 1, 4, 30, 31, typed(5), typed(30), 1, 0, 0, 250, 2});
    EXPECT_EQ(new_screen_lines()[1], "  INVALID POINT RANGE  9996 TO 10002");
    EXPECT_EQ(DATACM.rdata(1), 104);
    expect_cleared(30);
}

TEST_F(AlignmentCommands, TheCurrentCurveFromPoints) {
    put_point(4, 5000 - kT, 5000);
    put_point(5, 5000 - kT, 4000);
    put_point(6, 5000 + kT * std::cos(deg(30)), 5000 - kT * std::sin(deg(30)));
    run(KZSCU, cmd::kCurveFromPoints, {7, 4, 1000, 2, 6, 1000 + kL, 5, 1});
    EXPECT_TRUE(new_screen_lines().empty()) << "nothing is printed";
    EXPECT_EQ(ALNCM.curve_number, 7);
    EXPECT_EQ(ALNCM.turn, -1.0) << "sign 1 turns the way the user's angles count";
    EXPECT_NEAR(ALNCM.radius, 1000, 1e-6);
    EXPECT_NEAR(ALNCM.back_direction, kPi, 1e-12);
    EXPECT_NEAR(values(6).station, 1000 + kL, 1e-9);
    EXPECT_EQ(values(6).vc_length, kNullValue);
    // A point of it undefined: reported, and the current curve stays.
    run(KZSCU, cmd::kCurveFromPoints, {8, 4, 1000, 2, 6, 1000 + kL, 99, 1});
    EXPECT_EQ(ALNCM.curve_number, 7);
    EXPECT_EQ(new_screen_lines(), (Lines{" ---------- ERROR", "  POINT    99 UNDEFINED"}));
}

TEST_F(AlignmentCommands, PointsOnTheCurrentCurve) {
    run(KZOFF, cmd::kPointOnCurve, {40, 10500, 10});
    EXPECT_EQ(new_screen_lines(), (Lines{" ---------- ERROR", "  NO CURVE DEFINED"}));
    textbook_curve();
    // 500 along the back tangent, 10 to the right (south of it).
    run(KZOFF, cmd::kPointOnCurve, {40, 10500, 10});
    expect_point(40, 4500, 4990);
    EXPECT_EQ(values(40).offset, 10);
    run(KZOFF, cmd::kStationOnCurve, {40});
    EXPECT_EQ(new_screen_lines().back(), "");
    // The foot of a point on the arc's radius, 20 outside it.
    const double a = deg(10);  // 10 degrees round from the PC
    put_point(41, 5000 - kT + 1020 * std::sin(a), 4000 + 1020 * std::cos(a));
    new_screen_lines();
    run(KZOFF, cmd::kFootOnCurve, {42, 41});
    expect_point(42, 5000 - kT + 1000 * std::sin(a), 4000 + 1000 * std::cos(a));
    EXPECT_NEAR(values(42).station, 10000 + 1000 - kT + 1000 * a, 1e-6);
    EXPECT_NEAR(values(42).offset, -20, 1e-6) << "outside a right turn is to the left";
    EXPECT_EQ(new_screen_lines()[0], "      POINT   41     STATION =      109+06.584     OFFSET =  -20.0000");
}

TEST_F(AlignmentCommands, StationingListsNullElevationsAsTheyAlwaysDid) {
    textbook_curve();
    put_point(50, 4600, 5010, 123.0);
    const std::int16_t figure = alignment();
    const std::int16_t points = list({50});
    run([] { std::int16_t ierr = 0; KZSAF(ierr, 1); }, cmd::kStationPoints, {double(figure), double(points), kNullValue, 1, 10000});
    const PointValues v = values(50);
    EXPECT_NEAR(v.station, 10600, 1e-9);
    EXPECT_NEAR(v.offset, -10, 1e-9);
    EXPECT_EQ(v.elevation, kNullValue);
    EXPECT_EQ(v.vc_length, kNullValue);
    // Without a reference the first point of the figure with a station:
    // the PC.
    put_point(50, 4600, 5010, 123.0);
    run([] { std::int16_t ierr = 0; KZSAF(ierr, 1); }, cmd::kStationPoints, {double(figure), double(points)});
    EXPECT_NEAR(values(50).station, 10600, 1e-6);
    // A figure without any station: the reference is missing.
    put_point(60, 0, 0);
    put_point(61, 100, 0);
    new_screen_lines();
    run([] { std::int16_t ierr = 0; KZSAF(ierr, 1); }, cmd::kStationPoints, {double(list({60, 61})), double(points)});
    EXPECT_EQ(new_screen_lines(), (Lines{" ---------- ERROR", "  NO REF STA PROVIDED"}));
}

TEST_F(AlignmentCommands, APointPutAtAnotherPointsStation) {
    textbook_curve();
    const std::int16_t figure = alignment();
    put_point(50, 5100, 4900);
    run([] { std::int16_t ierr = 0; KZSAF(ierr, 1); }, cmd::kProjectPoint, {double(figure), 1, 10000, kNullValue, 51, 50});
    const PointValues p = values(51);
    EXPECT_EQ(p.offset, 0.0);
    // Stationed back: the same station, offset 0.
    const std::int16_t points = list({51});
    const double station = p.station;
    run([] { std::int16_t ierr = 0; KZSAF(ierr, 1); }, cmd::kStationPoints, {double(figure), double(points), kNullValue, 1, 10000});
    EXPECT_NEAR(values(51).station, station, 1e-4);
    EXPECT_NEAR(values(51).offset, 0.0, 1e-4);
    new_screen_lines();
    run([] { std::int16_t ierr = 0; KZSAF(ierr, 1); }, cmd::kProjectPoint, {double(figure), 52, 0});
    EXPECT_EQ(new_screen_lines(), (Lines{" ---------- ERROR", "  PT     0 INVALID"}));
}

TEST_F(AlignmentCommands, RunsOfPointsAtAnInterval) {
    textbook_curve();
    const std::int16_t figure = alignment();
    auto interval_run = [&](std::vector<double> fields) {
        std::vector<double> f = {double(figure), 1, 10000};
        f.insert(f.end(), fields.begin(), fields.end());
        run(KZPOA, cmd::kPointsAtInterval, f);
    };
    // Without an end station the run stops at the last vertex (119+87.70):
    // 100+00 to 119+00 make 20 points, 100 to 119.
    interval_run({100, 100});
    EXPECT_EQ(JOBCM.LCDAD, 119);
    EXPECT_NEAR(values(119).station, 11900, 1e-9);
    // With an end beyond it the last course is extended.
    interval_run({100, 200, kNullValue, 0, kNullValue, 10000, kNullValue, 12500});
    EXPECT_EQ(JOBCM.LCDAD, 225);
    EXPECT_NEAR(values(225).station, 12500, 1e-9);
    const double far = 12500 - 11987.7004;  // beyond F on the forward tangent, azimuth 120
    expect_point(225, 5000 + 1000 * std::sin(deg(120)) + far * std::sin(deg(120)),
                 5000 + 1000 * std::cos(deg(120)) + far * std::cos(deg(120)), 1e-3);
    // A run that would pass 9999 is refused before its first point.
    new_screen_lines();
    interval_run({100, 9990});
    EXPECT_EQ(new_screen_lines(), (Lines{" ---------- ERROR", "  INVALID POINT RANGE  9990 TO 10009"}));
    EXPECT_EQ(JOBCM.LCDAD, 225);
    interval_run({0, 300});
    EXPECT_EQ(new_screen_lines(), (Lines{" ---------- ERROR", "  INVALID STATION INTERVAL     0."}));
    // An interrupt stops the run before its next point.
    INTRCM.go_on = -1;
    interval_run({100, 300});
    INTRCM.go_on = 1;
    EXPECT_EQ(values(300).x, kNullValue);
    // One point at a station, with its offset and elevation.
    run(KZPOA, cmd::kPointAtStation, {double(figure), 1, 10000, 400, 10500, kNullValue, -10, kNullValue, 77.5});
    expect_point(400, 4500, 5010);
    EXPECT_EQ(values(400).elevation, 77.5);
    EXPECT_EQ(values(400).offset, -10);
    // Beyond the figure's last vertex (119+87.70) no point is made: the
    // old point is left undefined and the failure counted.
    const int errors = RUNCM.error_count;
    new_screen_lines();
    run(KZPOA, cmd::kPointAtStation, {double(figure), 1, 10000, 400, 12000});
    EXPECT_EQ(RUNCM.error_count, errors + 1);
    const Lines lines = new_screen_lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(Lines(lines.end() - 2, lines.end()), (Lines{" ---------- ERROR", "  POINT   400 UNDEFINED"}));
    EXPECT_EQ(values(400).x, kNullValue);
    EXPECT_EQ(values(400).station, kNullValue);
}

TEST_F(AlignmentCommands, StakeOutStoresItsPointsWithinTheNumbers) {
    textbook_curve();
    const std::int16_t figure = alignment();
    // 100+00 to 119+87.70 at 100: 19 interval stations (101 to 119), and
    // 107+32.05 and 112+55.65 are vertices.
    run(PALSA, cmd::kStakeOut, {double(figure), 1, 10000, 100, 100, 500});
    EXPECT_EQ(JOBCM.LCDAD, 518);
    EXPECT_NEAR(values(500).station, 10100, 1e-9);
    EXPECT_EQ(values(500).elevation, kNullValue);
    new_screen_lines();
    run(PALSA, cmd::kStakeOut, {double(figure), 1, 10000, 100, 100, 9990});
    EXPECT_EQ(new_screen_lines(), (Lines{" ---------- ERROR", "  INVALID POINT RANGE  9990 TO 10008"}));
    EXPECT_EQ(JOBCM.LCDAD, 518);
}

TEST_F(AlignmentCommands, PointAttributesAndTheInstrumentHeight) {
    put_point(70, 10, 10, 50.0);
    run(PALSS, cmd::kSetElevation, {70, 50.0});
    EXPECT_TRUE(new_screen_lines().empty()) << "the same value changes nothing";
    run(PALSS, cmd::kSetElevation, {70, 52.5});
    EXPECT_EQ(new_screen_lines(), (Lines{" ", "  POINT    70", "     ELEVATION CHANGED, PREVIOUS VALUE WAS       50.0000"}));
    EXPECT_EQ(values(70).elevation, 52.5);
    // An undefined point gets the attribute alone.
    run(PALSS, cmd::kSetStation, {71, 1234.5});
    const PointValues v = values(71);
    EXPECT_EQ(v.station, 1234.5);
    EXPECT_EQ(v.x, kNullValue);
    EXPECT_EQ(v.elevation, kNullValue);
    // The point just stored (by POINT) takes 43 to 46.
    PNTCM.NBF = 70;
    run(PALSS, cmd::kCurveLength, {250});
    EXPECT_EQ(values(70).vc_length, kNullValue) << "without a station the point keeps no curve length";
    PNTCM.NBF = 71;
    run(PALSS, cmd::kCurveLength, {250});
    EXPECT_EQ(values(71).vc_length, 250);
    new_screen_lines();
    run(PALSS, cmd::kSetHi, {5.25});
    EXPECT_EQ(JOBCM.HI, 5.25);
    run(PALSS, cmd::kShowHi, {});
    EXPECT_EQ(new_screen_lines(), (Lines{"          HI =     5.250", "", "          HI =     5.250", ""}));
}

TEST_F(AlignmentCommands, SegmentsOfAFigure) {
    const std::int16_t figure = alignment();
    struct Case {
        std::int16_t segment, p1, p2, turn, centre;
    } cases[] = {{1, 1, 4, 0, 0}, {2, 4, 6, -1, 5}, {3, 6, 3, 0, 0}};
    for (const auto& c : cases) {
        std::int16_t p1 = 0, p2 = 0, turn = 9, centre = 0;
        KZGSN(figure, c.segment, p1, p2, turn, centre);
        EXPECT_EQ(p1, c.p1) << c.segment;
        EXPECT_EQ(p2, c.p2) << c.segment;
        EXPECT_EQ(turn, c.turn) << c.segment;
        if (c.turn != 0) {
            EXPECT_EQ(centre, c.centre) << c.segment;
        }
    }
    textbook_curve();
    std::int16_t nseg = 0;
    double sta = 0, off = 0;
    KZGSF(figure, 0, 5100, 4900, nseg, sta, off);
    EXPECT_EQ(nseg, 2);
    new_screen_lines();
    KZGSF(list({1, 99}), 0, 5100, 4900, nseg, sta, off);
    EXPECT_EQ(nseg, 0) << "an undefined vertex";
    EXPECT_EQ(new_screen_lines(), (Lines{" ---------- ERROR", "  POINT    99 UNDEFINED"}));
    KZGSF(list({1}), 0, 5100, 4900, nseg, sta, off);
    EXPECT_EQ(nseg, 0) << "a single point";
    EXPECT_EQ(new_screen_lines(), (Lines{" ---------- ERROR", "  FIGURE HAS NO SEGMENT"}));
}

TEST_F(AlignmentCommands, TraceLines) {
    UNITCM.ITRSW = 1;
    StationText text{};
    PALST(1234.5678, text);
    run([] { std::int16_t ierr = 0; KZSAF(ierr, 1); }, cmd::kStationAlignment, {double(alignment()), 1, 10000});
    UNITCM.ITRSW = 2;
    const Lines lines = new_screen_lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], " -PALST- STA=   1234.567800,        12+34.568");
    EXPECT_EQ(lines[1], " =KZSAF ENTRY= RDATA(1-6)=     1.0     1.0 10000.0     0.0     0.0     0.0");
    EXPECT_EQ(lines.back(), " =KZSAF EXIT= ");
}

}  // namespace
}  // namespace palvik_test
