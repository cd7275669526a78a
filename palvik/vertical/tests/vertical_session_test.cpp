// The vertical geometry end to end, typed by its words: a crest curve (PVI
// 10+00 at 100, grades +2 % and -1 %, L 200: PVC 9+00 at 98, PVT 11+00 at
// 99, MO = A L / 8 = -0.75, the high point where the grade is 0, x = G1 L /
// -A = 133.333 from the PVC, at 98 + G1^2 L / -2A = 99.333), the same curve
// walked with decreasing stations, a sag curve (L 1400 from PVC 115+00 at
// 750, -3.5 % to +6.5 %: the low point x = 490 from the PVC at 750 - 8.575,
// and 119+00 on the tangent 736 plus A/2L 400^2 = 5.714), and the link file
// written from the keyword layouts.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "palvik/exec/tests/session_run.h"
#include "tools/testkit/testkit.h"

namespace {

using palvik_session::blocks;
using palvik_session::lines_of;
using palvik_session::palvik;
using palvik_session::text;

// A point of a profile: station, elevation, offset 0, curve length.
std::string profile_point(int n, double sta, double el, double vcl) {
    char b[160];
    std::snprintf(b, sizeof b, "SET STATION %d %g; SET OFFSET %d 0\nSET ELEVATION %d %g; SET CURVE LENGTH %d %g", n, sta,
                  n, n, el, n, vcl);
    return b;
}

// A listing line built from the listing's columns: number (4), label (4),
// station text (16), tangent elevation (F10.3), the profile elevation and
// the grade each right-justified in 12 columns (blank when not shown).
std::string listing_line(const std::string& number, const std::string& label, const std::string& station, double tel,
                         const std::string& pel, const std::string& grade) {
    char b[160];
    std::snprintf(b, sizeof b, "    %4s%4s %16s   %10.3f %12s  %12s", number.c_str(), label.c_str(), station.c_str(),
                  tel, pel.c_str(), grade.c_str());
    return b;
}
std::string rtrim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::vector<std::string> trimmed(const std::string& block) {
    std::vector<std::string> out;
    for (auto& l : lines_of(block)) out.push_back(rtrim(l));
    return out;
}

const std::string kHead = "    POINT           STATION      TANGENT EL   PROFILE EL   GRADE (%)";

std::vector<std::string> crest_listing(bool decreasing) {
    std::vector<std::string> want = {"", kHead, ""};
    auto point = [&](const char* n, const char* label, const char* sta, double tel, const std::string& pel) {
        want.push_back(rtrim(listing_line(n, label, sta, tel, pel, "")));
        want.push_back("");
    };
    auto curve = [&](double g1, double g2, double pvc_sta_el) {
        char b[120];
        want.push_back(" * VERTICAL CURVE DATA *");
        std::snprintf(b, sizeof b, "          LC =%11.3f     G1 =%11.4f     G2 =%11.4f", 200.0, g1, g2);
        want.push_back(b);
        std::snprintf(b, sizeof b, "      PVI EL =%11.3f     MO =%11.4f      K =%12.8f", 100.0, -0.75, -0.03 / 400.0);
        want.push_back(b);
        want.push_back("");
        (void)pvc_sta_el;
    };
    if (!decreasing) {
        point("1", "", "8+00.000", 96.0, "");
        curve(2.0, -1.0, 98.0);
        want.push_back(rtrim(listing_line("", " PVC", "9+00.000", 98.0, "98.000", "2.0000")));
        want.push_back("");
        point("2", " PVI", "10+00.000", 100.0, "99.250");
        point("", " HPT", "10+33.333", 100.0 - 0.01 * 100.0 / 3.0, "99.333");
        want.push_back(rtrim(listing_line("", " PVT", "11+00.000", 99.0, "99.000", "-1.0000")));
        want.push_back("");
        point("3", "", "12+00.000", 98.0, "");
    } else {
        point("3", "", "12+00.000", 98.0, "");
        curve(1.0, -2.0, 99.0);
        want.push_back(rtrim(listing_line("", " PVC", "11+00.000", 99.0, "99.000", "1.0000")));
        want.push_back("");
        point("", " HPT", "10+33.333", 100.0 - 0.01 * 100.0 / 3.0, "99.333");
        point("2", " PVI", "10+00.000", 100.0, "99.250");
        want.push_back(rtrim(listing_line("", " PVT", "9+00.000", 98.0, "98.000", "-2.0000")));
        want.push_back("");
        point("1", "", "8+00.000", 96.0, "");
    }
    return want;
}

const std::string kCrestPoints = text({"POINT 1 0 0", "POINT 2 0 0", "POINT 3 0 0", profile_point(1, 800, 96, 0),
                                       profile_point(2, 1000, 100, 200), profile_point(3, 1200, 98, 0)});

// The block of the command whose echo starts with ECHO.
std::string block_of(const std::vector<std::string>& b, const std::string& echo) {
    for (const auto& x : b)
        if (x.rfind(echo, 0) == 0) return x;
    ADD_FAILURE() << "no block " << echo;
    return "";
}

std::vector<std::string> session(const std::string& typed) {
    auto r = palvik(text({"START OF RUN 1 2 1"}) + typed + text({"E O R", "E O S"}));
    EXPECT_EQ(r.exit_status, 0) << r.output;
    return blocks(r.output);
}

TEST(VerticalSession, TheCrestCurveListedWithItsEventsAndHighPoint) {
    const std::string listing = block_of(session(kCrestPoints + text({"PROFILE LIST (1 2 3)"})), " PROFILE LIST");
    auto got = trimmed(listing);
    auto want = crest_listing(false);
    want.insert(want.begin(), " PROFILE LIST");
    EXPECT_EQ(got, want) << listing;
}

TEST(VerticalSession, TheSameCurveWalkedWithDecreasingStations) {
    // A start given after the end is exchanged with it: 11+00 to 9+00.
    const std::string listing =
        block_of(session(kCrestPoints + text({"PROFILE WALK (3 2 1) 0 100 0 900 1100"})), " PROFILE WALK");
    auto got = trimmed(listing);
    const auto all = crest_listing(true);
    // From 11+00 on: the curve data (written whatever the start), then the
    // listing's head with its first line, the PVC and the events after it;
    // the walk stations 10+00 (the PVI) and 9+00 (the PVT) listed as the
    // events; the last point after the walk's end.
    std::vector<std::string> want = {" PROFILE WALK"};
    want.insert(want.end(), all.begin() + 5, all.begin() + 9);
    want.insert(want.end(), all.begin(), all.begin() + 3);
    want.insert(want.end(), all.begin() + 9, all.end());
    EXPECT_EQ(got, want) << listing;
}

// A walk that stores from point 9995 at every hundredth of a foot from 8+00
// to 11+00 (30,001 stations) stores 9995 to 9999 at 8+00.00 to 8+00.04;
// at the station that would be point 10000 storing goes off with the one
// warning, which counts no error, and no number past 9999 is ever used.
TEST(VerticalSession, AWalkThatPassesTheHighestPointNumberStopsStoringWithOneWarning) {
    auto r = palvik(text({"START OF RUN 1 2 1"}) + kCrestPoints +
                    text({"PROFILE WALK (1 2 3) 0 0.01 9995 800 1100", "LIST POINTS 9999 9999", "E O R", "E O S"}));
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(palvik_session::count_of(r.output, "  PT   10000 INVALID (SET TO 0)\n"), 1) << r.output.substr(0, 3000);
    EXPECT_EQ(palvik_session::count_of(r.output, "INVALID"), 1);
    EXPECT_TRUE(palvik_session::has_line(r.output, "        0 ERROR(S) DURING RUN")) << r.output.substr(r.output.size() - 2000);
    EXPECT_TRUE(palvik_session::has_line(r.output, " FOR TABLE    1: HIGHEST NUMBERED PT =  9999"))
        << r.output.substr(r.output.size() - 2000);
    // The last stored station is shown with its number, the next without.
    // (On the tangent the profile elevation field stays blank.)
    EXPECT_NE(r.output.find(rtrim(listing_line("9999", "", "8+00.040", 96.0 + 0.02 * 0.04, "", "")) + " "),
              std::string::npos);
    EXPECT_NE(r.output.find(rtrim(listing_line("", "", "8+00.050", 96.0 + 0.02 * 0.05, "", "")) + " "),
              std::string::npos);
}

TEST(VerticalSession, TheSagCurvesLowPointAndAnElevationOnIt) {
    auto b = session(text({"POINT 1 0 0", "POINT 2 0 0", "POINT 3 0 0", profile_point(1, 11000, 767.5, 0),
                           profile_point(2, 12200, 725.5, 1400), profile_point(3, 13000, 777.5, 0),
                           "PROFILE LIST (1 2 3)", "PROFILE STATION (1 2 3) 11900"}));
    const std::string listing = block_of(b, " PROFILE LIST"), one = block_of(b, " PROFILE STATION");
    EXPECT_NE(listing.find(listing_line("", " LPT", "119+90.000", 725.5 + 0.035 * 210.0, "741.425", "")),
              std::string::npos)
        << listing;
    char want[120];
    std::snprintf(want, sizeof want, "%13s%16s   %10.3f   %10.3f", "", "119+00.000", 741.714, 741.714);
    EXPECT_NE(one.find(want), std::string::npos) << one;
    EXPECT_NE(one.find("      STATION      PROFILE EL    POINT EL"), std::string::npos) << one;
}

// The link file as its layouts give it, line by line.
std::string xyz(const char* key, double x, double y, double z) {
    char b[80];
    std::snprintf(b, sizeof b, "%-7s%12.2f%12.2f%12.2f\n", key, x, y, z);
    return b;
}
std::string inverse(double x, double y) {
    char b[80];
    std::snprintf(b, sizeof b, "INVERSE%17.2f%12.2f\n", x, y);
    return b;
}

TEST(VerticalSession, TheLinkFileByteForByte) {
    auto r = palvik(text({
        "START OF RUN 1 2 1", "SAVE FILE 'LINK.TXT'",
        // A point group: 3 is not defined.
        // POINT n y x: the stored X is typed second.
        "POINT 1 1000 1000", "ELEVATION 10.5", "POINT 2 1000 1100", "ELEVATION 11.25", "POINT 4 1100 1100",
        "ELEVATION 12", "EXPORT GROUP (1-4)", "SAVE POINT DATA (1 3)",
        "EXPORT BOUNDARY (1 2 4)",
        // An alignment of a course, a quarter circle turning right about 15 and a course.
        "POINT 11 0 0", "POINT 12 0 100", "POINT 15 -100 100", "POINT 13 -100 200", "POINT 14 -200 200",
        "EXPORT ALIGNMENT (11 12 C 15 R 13 14) 25 50 60 FINISH",
        // A path 10 to the right of a course of 100 from station 10+00,
        // elevations from a profile of +2 % plus the cross slope's 2 % of 10.
        "POINT 21 0 0", "POINT 22 0 100", "SET STATION 21 1000", "POINT 31 0 0", "POINT 32 0 0",
        profile_point(31, 1000, 50, 0), profile_point(32, 1100, 52, 0),
        "EXPORT OFFSET PATH (21 22) (31 32) 10 2 30",
        "E O R", "E O S"}));
    ASSERT_EQ(r.exit_status, 0) << r.output;
    char extent[120];
    std::snprintf(extent, sizeof extent, "INTERVAL    %12.2f\nEXTENT      %12.2f%12.2f\n", 25.0, 50.0, 60.0);
    char boundary[80];
    std::snprintf(boundary, sizeof boundary, "DEFINE_BOUNDARY    %12.2f%12.2f\n", 1000.0, 1000.0);
    char reference[80];
    std::snprintf(reference, sizeof reference, "REFERENCE   %12.2f%12.2f%12.2f\n", 100.0, 0.0, 0.0);
    char radius[80];
    std::snprintf(radius, sizeof radius, "RADIUS_POINT%12.2f%12.2f\n", 100.0, -100.0);
    std::string path;
    for (int k = 0; k <= 4; ++k)
        path += xyz(k == 0 ? "PATH" : "*", 25.0 * k, -10.0, 50.0 + 0.5 * k + 0.2);
    // The point data line; its undefined station, offset and curve length
    // overflow their fields.
    char data[120];
    std::snprintf(data, sizeof data, " %5d %14.4f %14.4f  %10.3f  %12s  %10s  %10s\n", 1, 1000.0, 1000.0, 10.5,
                  "************", "**********", "**********");
    const std::string want = xyz("POINTS", 1000, 1000, 10.5) + xyz("*", 1100, 1000, 11.25) +
                             xyz("*", 1100, 1100, 12) + data + boundary + inverse(1100, 1000) + inverse(1100, 1100) +
                             "CLOSE\n" + reference + extent + "FINISH_ALIGNMENT\n" + inverse(100, 0) + radius +
                             "RIGHT_CURVE      90    0  0.00\n" + inverse(200, -100) + inverse(200, -200) +
                             "CUT_SECTIONS\n" + path;
    EXPECT_EQ(r.files["LINK.TXT"], want) << r.output;
}

// The path's points are scratch: after the export the files hold the job
// as it was, and the next start of a run opens the table with its two
// points (the path along 1-2 from 10+00 to 10+50 at 10 ft spacing made
// six points, numbered 3 to 8, which are gone).
TEST(VerticalSession, AnOffsetPathLeavesTheTableAsItWas) {
    auto r = palvik(text({"START OF RUN 1 2 1", "POINT 1 0 0", "POINT 2 0 50", profile_point(1, 1000, 50, 0),
                          profile_point(2, 1050, 51, 0), "STORE FIGURE 1 (1 2)", "SAVE FILE 'LINK.TXT'",
                          "EXPORT OFFSET PATH 1 1 10 -2 10", "LIST POINTS 1 9", "END OF RUN", "START OF RUN 1 2 1",
                          "LIST POINTS 1 9", "END OF RUN", "E O S"}));
    ASSERT_EQ(r.exit_status, 0) << r.output;
    EXPECT_EQ(palvik_session::count_of(r.files["LINK.TXT"], "\n"), 6) << r.files["LINK.TXT"];
    EXPECT_TRUE(palvik_session::has_line(r.output, "  ...TABLE    1 OPENED (HIGHEST NUMBERED PT IS    2)")) << r.output;
    EXPECT_EQ(palvik_session::count_of(r.output, " FOR TABLE    1: HIGHEST NUMBERED PT =     2\n"), 2) << r.output;
    EXPECT_EQ(r.output.find("DAMAGED"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("\n       3 "), std::string::npos) << r.output;
}

TEST(VerticalSession, WithoutASaveFileTheLinkCommandsSaySo) {
    auto r = palvik(text({"SET MAXIMUM ERRORS 10", "START OF RUN 1 2 1", "POINT 1 0 0", "EXPORT GROUP (1)",
                          "EXPORT BOUNDARY (1)", "E O R", "E O S"}));
    auto b = blocks(r.output);
    EXPECT_NE(block_of(b, " EXPORT GROUP").find(" SAVE FILE NOT DEFINED."), std::string::npos);
    EXPECT_NE(block_of(b, " EXPORT BOUNDARY").find(" SAVE FILE NOT DEFINED."), std::string::npos);
}

}  // namespace
