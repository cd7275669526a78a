// Plot sessions end to end: PALVIK run in a job folder with typed lines,
// its plot file read back by the tests' own reader and its moves, draws and
// texts compared with paper positions worked out here from the fitting's
// rules (the requests' extremes centred on the paper, the scale, the
// rotation), apart from the program: a lot with an arc and comments, a
// figure requested twice and drawn once, a strip turned to fit tall paper,
// several plots in one file, the operator's pauses, and lines, curves and
// comments off the paper.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "palvik/exec/tests/session_run.h"
#include "palvik/vertical/tests/plotfile.h"
#include "tools/testkit/testkit.h"

namespace {

using palvik_session::count_of;
using palvik_session::has_line;
using palvik_session::palvik;
using palvik_session::text;
using plot_test::count_segments;
using plot_test::near;
using plot_test::PenStep;
using plot_test::Picture;
using plot_test::PlotFile;

PlotFile plot_file(const testkit::RunResult& r, const std::string& name) {
    auto it = r.files.find(name);
    if (it == r.files.end()) {
        ADD_FAILURE() << name << " was not written";
        return {};
    }
    PlotFile f = plot_test::read_plot_file(it->second);
    EXPECT_EQ(f.error, "");
    return f;
}

// A point on paper, inches.
struct At {
    double x, y;
};

// Paper W by H at scale S with the ground point (E0, N0) in its middle and
// no rotation: where a ground point (N, E) lands.
struct Sheet {
    double W, H, S, E0, N0;
    At at(double N, double E) const { return {W / 2 + (E - E0) / S, H / 2 + (N - N0) / S}; }
};

// The cross of a point: its two arms of e inches.
void expect_cross(const Picture& p, At a, double e, int times = 1) {
    EXPECT_EQ(count_segments(p, a.x - e / 2, a.y, a.x + e / 2, a.y), times) << a.x << ", " << a.y;
    EXPECT_EQ(count_segments(p, a.x, a.y - e / 2, a.x, a.y + e / 2), times) << a.x << ", " << a.y;
}

// The texts of the picture that read TEXT, and where they stand.
std::vector<At> texts_reading(const Picture& p, const std::string& text) {
    std::vector<At> out;
    for (const auto& s : plot_test::texts(p))
        if (s.text == text) out.push_back({s.x, s.y});
    return out;
}

void expect_text(const Picture& p, const std::string& text, At a) {
    const auto found = texts_reading(p, text);
    ASSERT_EQ(found.size(), 1u) << '"' << text << '"';
    EXPECT_TRUE(near(found[0].x, a.x) && near(found[0].y, a.y))
        << '"' << text << "\" at " << found[0].x << ", " << found[0].y << " for " << a.x << ", " << a.y;
}

// The lot: 1 (N 0, E 0), 2 (0, 200), 3 (100, 200), the centre 4 (100, 100)
// of a half circle to the left from 3 over the north to 5 (100, 0), and
// back to 1; requested before the start with two comments.
const std::string kLot = text({"PLOT FILE 'LOT.PIC'", "START OF RUN 1 2 1", "POINT 1 0 0", "POINT 2 0 200",
                               "POINT 3 100 200", "POINT 4 100 100", "POINT 5 100 0", "PLOT LINES 1 2 3 C 4 L 5 1",
                               "PLOT COMMENT 0 -0.5 -3 * LOT 12", "PLOT COMMENT 4 0.1 0.2 * CC"});

TEST(PlotSession, ALotWithAnArcAndComments) {
    auto r = palvik(kLot + text({"PLOT START 20 24 18 * LOAD PAPER", "", "PLOT END", "END OF RUN", "END OF SESSION"}));
    ASSERT_EQ(r.exit_status, 0) << r.output;
    EXPECT_EQ(count_of(r.output, "---------- ERROR"), 0) << r.output;  // warnings only
    // The points span E 0 to 200 and N 0 to 100: the middle (N 50, E 100)
    // goes to the middle of the paper, 20 feet to the inch.
    const Sheet sheet{24, 18, 20, 100, 50};
    const std::string& o = r.output;
    EXPECT_NE(o.find("\n          AT ANGLE   0- 0- 0.0     0 POINTS DO NOT FIT\n"
                     "          PAPER SIZE USED =  24.00  18.00 INCHES\n"
                     "          ROTATION ANGLE =   0- 0- 0.0\n"
                     "                50.0000       100.0000 = CENTER OF PAPER\n\n"
                     "           LOAD PAPER\n"
                     "          PALV READY TO PLOT - PAPER SIZE =  24.00  18.00\n"
                     "Execution suspended :  PAUSE FOR OPERATOR SETUP,PRESS ENTER TO CONTINUE\n"),
              std::string::npos)
        << o;
    EXPECT_EQ(r.files.count("KZPFTEMP"), 0u);  // deleted at the plot end

    PlotFile f = plot_file(r, "LOT.PIC");
    ASSERT_EQ(f.pictures.size(), 1u);
    const Picture& p = f.pictures[0];
    EXPECT_EQ(p.number, 1);
    EXPECT_TRUE(p.ended);
    EXPECT_FALSE(f.file_end);
    const At p1 = sheet.at(0, 0), p2 = sheet.at(0, 200), p3 = sheet.at(100, 200), c4 = sheet.at(100, 100),
             p5 = sheet.at(100, 0);
    // The straight courses, each once; 5 to 1 closes the lot.
    EXPECT_EQ(count_segments(p, p1.x, p1.y, p2.x, p2.y), 1);
    EXPECT_EQ(count_segments(p, p2.x, p2.y, p3.x, p3.y), 1);
    EXPECT_EQ(count_segments(p, p5.x, p5.y, p1.x, p1.y), 1);
    // Crosses of 0.1 inch and numbers of 0.1 inch, ending 0.02 left of and
    // above each point; point 1 closing the lot is not marked again.
    for (At a : {p1, p2, p3, c4, p5}) expect_cross(p, a, 0.1);
    const char* numbers[] = {"1", "2", "3", "4", "5"};
    const At marked[] = {p1, p2, p3, c4, p5};
    for (int i = 0; i < 5; ++i) expect_text(p, numbers[i], {marked[i].x - 0.12, marked[i].y + 0.02});
    // The arc: radius 100 feet (5 inches) about 4, counter-clockwise from
    // 3 over the north to 5, in 71 equal steps (the step's angle is
    // sqrt(0.01 / 5) radian, held 70 times in a half turn), with ticks of
    // 0.2 inch (twice the cross size) towards the centre at both ends.
    const auto segs = plot_test::segments(p);
    std::vector<double> angles;
    const double chord = 2 * 5.0 * std::sin(M_PI / 71 / 2);
    for (const auto& s : segs) {
        const double d1 = std::hypot(s.x1 - c4.x, s.y1 - c4.y), d2 = std::hypot(s.x2 - c4.x, s.y2 - c4.y);
        if (!near(d1, 5.0, 0.004) || !near(d2, 5.0, 0.004) || !near(std::hypot(s.x2 - s.x1, s.y2 - s.y1), chord, 0.005))
            continue;
        double a = std::atan2(s.y2 - c4.y, s.x2 - c4.x) * 180 / M_PI;
        if (a < -90) a += 360;  // the end, read back a hair below the centre's level
        angles.push_back(a);
    }
    ASSERT_EQ(angles.size(), 71u);
    for (std::size_t i = 0; i < angles.size(); ++i) EXPECT_NEAR(angles[i], static_cast<double>(i + 1) * 180.0 / 71, 0.05) << i;
    EXPECT_EQ(count_segments(p, p3.x - 0.2, p3.y, p3.x, p3.y), 1);
    EXPECT_EQ(count_segments(p, p5.x, p5.y, p5.x + 0.2, p5.y), 1);
    // The comments: on the paper 0.5 inch below its top and 3 inches left
    // of its right edge; beside point 4, moved 0.1 up and 0.2 right (2 and
    // 4 feet), and 0.02 inch further.
    expect_text(p, " LOT 12", {21.0, 17.5});
    expect_text(p, " CC", {c4.x + 0.22, c4.y + 0.12});
    // The grid: 10 inches, 200 feet; crosses of 0.2 inch at the four nodes
    // on the paper, the node (N 0, E 200) labelled with a north arrow (its
    // tip 1.5 inches north, the shaft down to the cross's lower end).
    const At nodes[] = {sheet.at(0, 0), sheet.at(0, 200), sheet.at(200, 0), sheet.at(200, 200)};
    for (At a : nodes) EXPECT_EQ(count_segments(p, a.x - 0.1, a.y, a.x + 0.1, a.y), 1) << a.x << ", " << a.y;
    const At n = sheet.at(0, 200);
    expect_text(p, "0 200", {n.x - 0.5, n.y - 0.2});
    const At tip{n.x, n.y + 1.5}, a{n.x, n.y + 0.65}, b{n.x - 0.5 * std::sin(0.3), n.y + 0.5 * std::cos(0.3)};
    EXPECT_EQ(count_segments(p, a.x, a.y, b.x, b.y), 1);
    EXPECT_EQ(count_segments(p, b.x, b.y, tip.x, tip.y), 1);
    EXPECT_EQ(count_segments(p, tip.x, tip.y, n.x, n.y - 0.1), 1);
    for (At m : {nodes[0], nodes[2], nodes[3]}) EXPECT_EQ(count_segments(p, m.x, m.y + 0.1, m.x, m.y - 0.1), 1);
    // The plot ends at the origin.
    ASSERT_FALSE(p.steps.empty());
    EXPECT_EQ(p.steps.back().kind, PenStep::kMove);
    EXPECT_TRUE(near(p.steps.back().x, 0.0) && near(p.steps.back().y, 0.0));
}

TEST(PlotSession, AFigureRequestedTwiceIsDrawnOnce) {
    auto r = palvik(text({"PLOT FILE 'TW.PIC'", "START OF RUN 1 2 1", "POINT 1 0 0", "POINT 2 0 200",
                          "POINT 3 100 200", "PLOT LINES 1 2 3", "PLOT LINES 3 2 1", "PLOT POINTS (2)", "TRACE ON",
                          "PLOT START 20 24 18", "", "TRACE OFF", "PLOT END 0", "E O R", "E O S"}));
    ASSERT_EQ(r.exit_status, 0) << r.output;
    EXPECT_EQ(count_of(r.output, "---------- ERROR"), 0) << r.output;  // warnings only
    const Sheet sheet{24, 18, 20, 100, 50};
    PlotFile f = plot_file(r, "TW.PIC");
    ASSERT_EQ(f.pictures.size(), 1u);
    const Picture& p = f.pictures[0];
    const At p1 = sheet.at(0, 0), p2 = sheet.at(0, 200), p3 = sheet.at(100, 200);
    EXPECT_EQ(count_segments(p, p1.x, p1.y, p2.x, p2.y), 1);
    EXPECT_EQ(count_segments(p, p2.x, p2.y, p3.x, p3.y), 1);
    for (At a : {p1, p2, p3}) expect_cross(p, a, 0.1);
    EXPECT_EQ(texts_reading(p, "2").size(), 1u);
    // No grid after PLOT END with a datum: the only texts are the numbers.
    EXPECT_EQ(plot_test::texts(p).size(), 3u);
    // The plot executive and the drawing report themselves while tracing.
    const std::string& o = r.output;
    EXPECT_TRUE(has_line(o, " *PALX5 ENTRY* NMCMD=190, IGOTO=  1")) << o;
    EXPECT_TRUE(has_line(o, " *PALX5 EXIT*"));
    EXPECT_TRUE(has_line(o, " -KZPFA- IRW= 0, NREC=    2, N=    2, X=    200.00, Y=      0.00"));
    EXPECT_NE(o.find("         KVUD=    1("), std::string::npos);
}

TEST(PlotSession, AStripTurnedAQuarterToFitTallPaper) {
    // 300 feet east by 50 north on paper 10 inches wide and 20 high, 20 feet
    // to the inch: 16 inches wide unturned, 3.5 by 16 turned.
    auto r = palvik(text({"PLOT FILE 'TALL.PIC'", "START OF RUN 1 2 1", "POINT 1 0 0", "POINT 2 0 300",
                          "POINT 3 50 300", "POINT 4 50 0", "PLOT LINES 1 2 3 4 1", "PLOT START 20 10 20", "",
                          "PLOT END", "E O R", "E O S"}));
    ASSERT_EQ(r.exit_status, 0) << r.output;
    EXPECT_EQ(count_of(r.output, "---------- ERROR"), 0) << r.output;  // warnings only
    const std::string& o = r.output;
    EXPECT_NE(o.find("\n          AT ANGLE   0- 0- 0.0     5 POINTS DO NOT FIT\n"
                     "          AT ANGLE 270- 0- 0.0     0 POINTS DO NOT FIT\n"
                     "          PAPER SIZE USED =  10.00  20.00 INCHES\n"
                     "          ROTATION ANGLE = 270- 0- 0.0\n"
                     "                25.0000       150.0000 = CENTER OF PAPER\n"),
              std::string::npos)
        << o;
    PlotFile f = plot_file(r, "TALL.PIC");
    ASSERT_EQ(f.pictures.size(), 1u);
    const Picture& p = f.pictures[0];
    // Turned a quarter counter-clockwise about the middle (N 25, E 150):
    // east runs up the paper, north to the left.
    auto at = [](double N, double E) { return At{5 - (N - 25) / 20, 10 + (E - 150) / 20}; };
    const At c[] = {at(0, 0), at(0, 300), at(50, 300), at(50, 0)};
    EXPECT_TRUE(near(c[0].x, 6.25) && near(c[0].y, 2.5));
    for (int i = 0; i < 4; ++i) {
        const At u = c[i], v = c[(i + 1) % 4];
        EXPECT_EQ(count_segments(p, u.x, u.y, v.x, v.y), 1) << i;
    }
    // The labelled grid node: its north arrow points to the paper's left.
    // The quarter turn is the stored 1.570796326794897, a hair above pi / 2,
    // so the paper's north (the turn less the zero direction, -pi / 2)
    // lies a hair beyond pi: its sine is below 0 and the label stands above
    // the node.
    const auto labels = plot_test::texts(p);
    auto label = std::find_if(labels.begin(), labels.end(), [](const PenStep& s) { return s.text.find(' ') != std::string::npos; });
    ASSERT_NE(label, labels.end());
    const int N = std::stoi(label->text), E = std::stoi(label->text.substr(label->text.find(' ') + 1));
    EXPECT_EQ(N % 200, 0);  // a grid of 10 inches: 200 feet
    EXPECT_EQ(E % 200, 0);
    const At node = at(N, E);
    EXPECT_TRUE(near(label->x, node.x - 0.1 * static_cast<double>(label->text.size())) && near(label->y, node.y + 0.1));
    EXPECT_EQ(count_segments(p, node.x - 1.5, node.y, node.x + 0.1, node.y), 1);
}

TEST(PlotSession, PlotsFollowEachOtherInOneFile) {
    auto r = palvik(text({"PLOT FILE 'MANY.PIC'", "START OF RUN 1 2 1", "POINT 1 0 0", "POINT 2 0 200",
                          "PLOT POINTS 1 2", "PLOT START 20 24 18", "", "PLOT END 0",
                          // The second plot is ended by the start of the next run.
                          "PLOT LINES 1 2", "PLOT START 20 24 18", "", "START OF RUN 1 2 1",
                          // The third has no requests: it is placed by its centre point
                          // alone, and the end of the session ends it.
                          "PLOT START 20 24 18 0 0.0 1", "", "END OF SESSION"}));
    ASSERT_EQ(r.exit_status, 0) << r.output;
    EXPECT_EQ(count_of(r.output, "---------- ERROR"), 0) << r.output;  // warnings only
    PlotFile f = plot_file(r, "MANY.PIC");
    ASSERT_EQ(f.pictures.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const Picture& p = f.pictures[static_cast<std::size_t>(i)];
        EXPECT_EQ(p.number, i + 1);
        EXPECT_TRUE(p.ended) << i;
        // Each plot's own opening record stands just before its picture.
        ASSERT_GE(p.first_record, 2) << i;
        const auto& opening = f.records[static_cast<std::size_t>(p.first_record - 2)];
        EXPECT_EQ(opening[0], 0x8001);
        EXPECT_EQ(opening[1], 0x0001);
        EXPECT_EQ(opening[2], 0xA000);
    }
    EXPECT_FALSE(f.file_end);
    auto labelled = [](const Picture& p) {
        const auto t = plot_test::texts(p);
        return std::any_of(t.begin(), t.end(), [](const PenStep& s) { return s.text.find(' ') != std::string::npos; });
    };
    EXPECT_FALSE(labelled(f.pictures[0]));  // PLOT END 0: no grid
    EXPECT_TRUE(labelled(f.pictures[1]));   // the end of the run draws it
    EXPECT_TRUE(labelled(f.pictures[2]));
    // The third plot: point 1 in the middle of the paper; its grid nodes on
    // multiples of 200 feet around it.
    const Sheet third{24, 18, 20, 0, 0};
    const At n = third.at(0, 0);
    EXPECT_EQ(count_segments(f.pictures[2], n.x - 0.1, n.y, n.x + 0.1, n.y), 1);
    EXPECT_EQ(count_of(r.output, "AT ANGLE"), 2);  // the third took no pass
}

TEST(PlotSession, ThePausesTakeEmptyLinesAndRunTheOthers) {
    auto r = palvik(text({"PLOT FILE 'SHOW.PIC'", "START OF RUN 1 2 1", "POINT 1 0 0", "POINT 2 0 200",
                          "SYMBOL SIZES 0.1 0 0.1 0", "PLOT POINTS (1)", "PLOT SHOW 2 * CHANGE PEN", "PLOT POINTS (2)",
                          "PLOT START 20 24 18", "echo SET UP > SETUP.TXT", "", "", "PLOT SHOW * LAST", "PLOT END 0",
                          "E O R", "E O S"}));
    ASSERT_EQ(r.exit_status, 0) << r.output;
    EXPECT_EQ(count_of(r.output, "---------- ERROR"), 0) << r.output;  // warnings only
    const std::string& o = r.output;
    // The set-up pause ran the typed line; the show between the two points
    // paused too; the show typed last did not.
    EXPECT_EQ(r.files.at("SETUP.TXT"), "SET UP\n");
    EXPECT_NE(o.find("Execution suspended :  PAUSE FOR OPERATOR SETUP,PRESS ENTER TO CONTINUE\n"
                     "           CHANGE PEN\n"
                     "          PALV SHOW\n"
                     "Execution suspended :  OPERATOR PAUSE,PRESS ENTER TO CONTINUE\n"),
              std::string::npos)
        << o;
    EXPECT_EQ(count_of(o, "Execution suspended"), 2);
    EXPECT_TRUE(has_line(o, "           LAST"));
    EXPECT_EQ(count_of(o, "PALV SHOW"), 1);
    // The show's dot: 2 inches on from the pen at point 1, at the paper's
    // lower edge.
    PlotFile f = plot_file(r, "SHOW.PIC");
    ASSERT_EQ(f.pictures.size(), 1u);
    const Sheet sheet{24, 18, 20, 100, 0};
    const At p1 = sheet.at(0, 0);
    EXPECT_EQ(count_segments(f.pictures[0], p1.x + 2, 0.0, p1.x + 2, 0.0), 1);
    EXPECT_TRUE(plot_test::texts(f.pictures[0]).empty());  // no numbers at size 0
}

TEST(PlotSession, LinesCurvesAndCommentsOffThePaper) {
    // Paper 10 by 10 inches, a foot to the inch, centred on point 9.
    std::string points = text({"PLOT FILE 'OFF.PIC'", "START OF RUN 1 2 1", "POINT 9 0 0", "POINT 1 2 -10",
                               "POINT 2 2 20", "POINT 41 -1 0", "POINT 42 -1 20", "POINT 31 100 95",
                               "POINT 32 100 100", "POINT 33 100 105"});
    for (int k = 11; k <= 21; ++k) points += "POINT " + std::to_string(k) + " 50 " + std::to_string(90 + k) + "\n";
    auto r = palvik(points + text({"PLOT START 1 10 10 0 0.0 9", "", "PLOT LINES 1 2", "PLOT LINES 41 42",
                                   "PLOT POINTS 11-21", "PLOT LINES 31 C 32 R 33",
                                   "PLOT COMMENT 0 -0.5 -2 *12345678901234567890",
                                   "PLOT COMMENT 0 -0.5 -2 *123456789012345678901", "PLOT END 0", "E O R", "E O S"}));
    ASSERT_EQ(r.exit_status, 0) << r.output;
    EXPECT_EQ(count_of(r.output, "---------- ERROR"), 0) << r.output;  // warnings only
    const std::string& o = r.output;
    // Both ends of the line across the paper; the end beyond the right edge;
    // eleven points, ten to a line; the curve beside the paper and its end.
    EXPECT_NE(o.find(" -------- WARNING\n  OFF PAPER    1    2\n"), std::string::npos) << o;
    EXPECT_NE(o.find(" -------- WARNING\n  OFF PAPER   42\n"), std::string::npos);
    EXPECT_NE(o.find(" -------- WARNING\n  OFF PAPER   11   12   13   14   15   16   17   18   19   20\n"
                     " -------- WARNING\n  OFF PAPER   21\n"),
              std::string::npos);
    EXPECT_NE(o.find(" -------- WARNING\n  OFF PAPER   31   33\n"), std::string::npos);
    EXPECT_EQ(count_of(o, "COMMENT OFF PAPER"), 1);
    PlotFile f = plot_file(r, "OFF.PIC");
    ASSERT_EQ(f.pictures.size(), 1u);
    const Picture& p = f.pictures[0];
    // Entry and exit on the margin rectangle, 0.5 inch inside the edges.
    EXPECT_EQ(count_segments(p, 0.5, 7.0, 9.5, 7.0), 1);
    EXPECT_EQ(count_segments(p, 5.0, 4.0, 9.5, 4.0), 1);
    // The comment of 20 characters ends at the right edge.
    expect_text(p, "12345678901234567890", {8.0, 9.5});
    // Nothing of the curve: no draw beyond the margins.
    for (const auto& s : plot_test::segments(p)) {
        EXPECT_TRUE(s.x2 >= 0.49 && s.x2 <= 9.51 && s.y2 >= 0.49 && s.y2 <= 9.51) << s.x2 << ", " << s.y2;
    }
}

TEST(PlotSession, PlottingNeedsAPlotFileAndOnePlotAtATime) {
    auto r = palvik(text({"START OF RUN 1 2 1", "POINT 1 0 0", "POINT 2 0 200", "PLOT POINTS 1 2",
                          "PLOT START 20 24 18", "PLOT FILE 'P.PIC'", "PLOT START 20 24 18", "",
                          "PLOT START 20 24 18", "PLOT FILE 'Q.PIC'", "PLOT END", "E O R", "E O S"}));
    ASSERT_EQ(r.exit_status, 0) << r.output;
    EXPECT_EQ(count_of(r.output, "---------- ERROR"), 0) << r.output;  // warnings only
    const std::string& o = r.output;
    EXPECT_NE(o.find(" -------- WARNING\n  NO PLOTTER AVAILABLE\n"), std::string::npos) << o;
    EXPECT_EQ(count_of(o, " -------- WARNING\n  PLOTTER ALREADY STARTED\n"), 2);
    EXPECT_EQ(r.files.count("Q.PIC"), 0u);  // not made while the plot runs
    PlotFile f = plot_file(r, "P.PIC");
    ASSERT_EQ(f.pictures.size(), 1u);
    EXPECT_TRUE(f.pictures[0].ended);
}

}  // namespace

namespace {

// A request file that cannot be made (a folder stands where it would be) is
// a counted error that names it: the requests are not taken for stored,
// and the plot started after them has nothing to fit.
TEST(PlotSession, ARequestFileThatCannotBeCreatedIsACountedError) {
    auto spec = palvik_session::palvik_spec(text({"PLOT FILE 'P.PIC'", "START OF RUN 1 2 1", "SET MAXIMUM ERRORS 9",
                                                  "POINT 1 0 0", "POINT 2 0 200", "PLOT POINTS 1 2",
                                                  "PLOT START 20 24 18", "PLOT END", "E O R", "E O S"}));
    spec.links["KZPFTEMP"] = testkit::make_temp_dir();
    auto r = testkit::run(spec);
    ASSERT_EQ(r.exit_status, 0) << r.output;
    EXPECT_NE(r.output.find(" PLOT POINTS\n ---------- ERROR\n  KZPFTEMP CAN NOT BE CREATED\n"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("PLOT FILE FULL"), std::string::npos) << r.output;
    EXPECT_TRUE(has_line(r.output, "        1 ERROR(S) DURING RUN")) << r.output;
    EXPECT_NE(r.output.find("  NO FITTING DATA SUPPLIED\n"), std::string::npos) << r.output;
}

}  // namespace
