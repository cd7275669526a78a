// The data decoders, case by case: distances with every term form and
// sums, coordinates with the origin rule, angles and directions in all
// their forms with the built-in conventions (azimuths clockwise from north,
// bearing letters N E S W), integer sums, figures and point lists in the
// working area, texts, and their failures with their messages.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "palvik/core/blocks.h"
#include "palvik/core/chars.h"
#include "palvik/core/figures.h"
#include "palvik/core/jobfiles.h"
#include "palvik/core/reports.h"
#include "palvik/exec/decoders.h"
#include "palvik/exec/reader.h"
#include "palvik/exec/recognise.h"
#include "palvik/exec/tests/job_fixture.h"
#include "runtime/fixtext.h"

namespace palvik_test {
namespace {

using namespace palvik;

constexpr double kPi = 3.141592653589793;
// Expected values are built in degrees and turned into radians here, because the decoders hand
// back angles and directions in radians.
double rad(double degrees) { return degrees * kPi / 180.0; }
// The internal direction (counter-clockwise from east) of an azimuth typed
// clockwise from north, in [0, 2 pi).
double internal(double azimuth_degrees) {
    // std::fmod keeps the sign of the dividend, so the next line is needed to reach the range:
    // azimuth 180 gives -90 and then 270, while azimuth 450 gives 0, the same direction as azimuth
    // 90.
    double d = std::fmod(90.0 - azimuth_degrees, 360.0);
    if (d < 0) d += 360.0;
    return rad(d);
}

const std::vector<std::string> kError = {" ---------- ERROR"};
// A failure that names its cause writes two screen lines, the error heading and then the message.
// Cases with an empty list expect neither of them.
std::vector<std::string> error_and(const std::string& line) { return {" ---------- ERROR", line}; }

// The fixture calls the decoders directly on a typed line, without the command recogniser. The
// figure tests build on it, so its points are in the table there too.
class DecoderTest : public JobTest {
protected:
    // The cases rely on these points: 1 to 2 and 1 to 3 are each 100 long, 2 to 3 is the square
    // root of 20000, and the direction from 1 is pi / 2 to point 2 and 0 to point 3. Number 14 is
    // left out on purpose, as the undefined point.
    void SetUp() override {
        JobTest::SetUp();
        start_run(1, 1, 1);
        // Points of the table (internal X east, Y north).
        put_point(1, 0, 0);
        put_point(2, 0, 100);
        put_point(3, 100, 0);
        std::int16_t ier = 0;
        // The four values after the coordinates are what the terms E, S, O and L read back. Point
        // 13 exists with all four null, which must give a different message from a point that does
        // not exist. Point 15 has an S value 50 away from that of point 12, for the grades.
        PALPP(12, 10, 10, 105.2, 250.0, 4.5, 60.0, ier);
        PALPP(13, 20, 20, kNullValue, kNullValue, kNullValue, kNullValue, ier);
        PALPP(15, 30, 30, 99.0, 300.0, kNullValue, kNullValue, ier);
        // Drops whatever the set-up wrote, so that the first comparison of a test sees the
        // decoder's lines alone.
        new_screen_lines();
    }
    // A failed decode can leave scan_state at 2, as the figure that is not stored shows, so each
    // typed text starts again from 1 and from an error count of 0.
    void type(const std::string& text) {
        set_line(text);
        LINECM.scan_state = 1;
        RUNCM.error_count = 0;
    }
};

TEST_F(DecoderTest, Distances) {
    // The R cases follow from this height: "R 1.5" and "R-1.5" both give 5.25 - 1.5 = 3.75, and an
    // explicit plus gives 5.25 + 1.5 = 6.75.
    JOBCM.HI = 5.25;
    struct Case {
        const char* text;
        bool ok;
        double value;
        std::vector<std::string> messages;
    } cases[] = {
        {"12.5", true, 12.5, {}},
        {"12.", true, 12.0, {}},
        {".5", true, 0.5, {}},
        {".", true, 0.0, {}},
        {"-7.25", true, -7.25, {}},
        {"+3", true, 3.0, {}},
        {"(3 + 4)", true, 7.0, {}},
        {"(3+4)", true, 7.0, {}},
        {"SR(3 + 4)", true, 5.0, {}},
        {"sr(3 + 4)", true, 5.0, {}},
        {"-(3 - 4)", true, 1.0, {}},
        {"(-3 + 10)", true, 7.0, {}},
        {"SR 5", true, 5.0, {}},
        {"E 12", true, 105.2, {}},
        {"E12", true, 105.2, {}},
        {"(E 12 + 2.5)", true, 105.2 + 2.5, {}},
        {"S 12", true, 250.0, {}},
        {"O 12", true, 4.5, {}},
        {"L 12", true, 60.0, {}},
        {"D 1 2", true, 100.0, {}},
        {"(D 1 2 + D 1 3)", true, 200.0, {}},
        {"SR(D 1 2 + D 1 3)", true, std::sqrt(20000.0), {}},
        {"(D 2 3 - 41.42)", true, std::sqrt(20000.0) - 41.42, {}},
        {"R 1.5", true, 3.75, {}},
        {"R-1.5", true, 3.75, {}},
        {"R+1.5", true, 6.75, {}},
        {"(10 + R 1)", true, 4.25, {}},  // the height replaces the sum so far
        {"SR(3 - 4)", false, 0, error_and(" SR EXPRESSION IS NEGATIVE")},
        {"E 13", false, 0, error_and("  FOR PT    13, E IS UNDEFINED")},
        {"S 13", false, 0, error_and("  FOR PT    13, S IS UNDEFINED")},
        {"E 14", false, 0, error_and("  POINT    14 UNDEFINED")},
        {"D 1 14", false, 0, error_and("  POINT    14 UNDEFINED")},
        {"E 1.5", false, 0, {}},
        {"1.2.3", false, 0, {}},
        {"(3 4)", false, 0, {}},
        {"?", false, 0, {}},
        {"G 2", false, 0, error_and("  REF ELEV NOT SPECIFIED")},
        {"(E 12 + G 2)", false, 0, {}},  // a grade only for the commands that take one
    };
    for (const auto& c : cases) {
        type(c.text);
        // No case expects -1, so a success that leaves the output unwritten fails the comparison.
        double v = -1;
        std::int16_t ier = 0;
        CDDST(v, ier);
        // CDDST answers 1 for a value and 2 for a failure. The value is compared after a success
        // only.
        EXPECT_EQ(ier, c.ok ? 1 : 2) << c.text;
        if (c.ok) {
            EXPECT_NEAR(v, c.value, 1e-9) << c.text;
        }
        // This is compared after a success as well, so an accepted text must write nothing. It
        // also takes the lines off for the next case.
        EXPECT_EQ(new_screen_lines(), c.messages) << c.text;
    }
    // This comes after the loop because the R cases above need a stored height. With the null
    // value the same kind of term must fail with its own message.
    JOBCM.HI = kNullValue;
    type("R 1");
    double v = 0;
    std::int16_t ier = 0;
    CDDST(v, ier);
    EXPECT_EQ(ier, 2);
    EXPECT_EQ(new_screen_lines(), error_and("  NO HI STORED"));
}

TEST_F(DecoderTest, AFailedSumSkipsPastItsParenthesis) {
    // The three sums fail in different places: at a missing operator, at something that is no
    // term, and at an undefined point. The last fails with "+ 1)" still unread.
    for (const char* text : {"(3 4) 9", "(3 + X) 9", "(E 14 + 1) 9"}) {
        type(text);
        double v = 0;
        std::int16_t ier = 0;
        CDDST(v, ier);
        EXPECT_EQ(ier, 2) << text;
        std::int16_t c = 0;
        // The next character handed out must be the 9 behind the parenthesis. If the scan stopped
        // where the sum failed, the rest of the sum would be taken for the next field.
        KZCOC(c);
        EXPECT_EQ(c, CHARCM(kChZero + 9)) << text;
    }
    new_screen_lines();
}

TEST_F(DecoderTest, GradesFromTheReferenceElevation) {
    struct Case {
        // A grade needs a second point, here 15. Commands 63 and 66 take it from data field 1,
        // command 44 from the current point record, so each case fills one of the two and leaves
        // the other at 0.
        std::int16_t command, first_field, current_point;
        const char* text;
        double value;
    } cases[] = {
        // |250 - 300| x grade % added to the elevation of point 12.
        {63, 15, 0, "(E 12 + G 2)", 105.2 + 1.0},
        {66, 15, 0, "(E 12 + G -2)", 105.2 - 1.0},
        {66, 15, 0, "(E 12 - G 2)", 105.2 - 1.0},
        {44, 0, 15, "(E 12 + G 4.5)", 105.2 + 2.25},
    };
    // The S values are 50 apart, so 2 percent is 1.0 and 4.5 percent is 2.25. The sign may stand
    // before G or before the number: "- G 2" and "+ G -2" both give 104.2.
    for (const auto& c : cases) {
        type(c.text);
        DATACM.NMCMD = c.command;
        DATACM.rdata(1) = c.first_field;
        PNTCM.NBF = c.current_point;
        double v = 0;
        std::int16_t ier = 0;
        CDDST(v, ier);
        EXPECT_EQ(ier, 1) << c.text;
        EXPECT_NEAR(v, c.value, 1e-9) << c.text;
        // The grade has to look up points 12 and 15 on the way, and the commands go on to use the
        // current point number, so that number must come back, even when it was 0.
        EXPECT_EQ(PNTCM.NBF, c.current_point) << "the point record's number is restored";
    }
    // A null station of the second point.
    type("(E 12 + G 2)");
    DATACM.NMCMD = 63;
    DATACM.rdata(1) = 13;
    double v = 0;
    std::int16_t ier = 0;
    CDDST(v, ier);
    EXPECT_EQ(ier, 2);
    EXPECT_EQ(new_screen_lines(), error_and("  FOR PT    13, S IS UNDEFINED"));
}

TEST_F(DecoderTest, CoordinatesAndTheOriginRule) {
    // The axis sign is applied before the origin. With an empty table "50.5" and sign -1 become
    // -50.5, split toward zero into origin -50 and value -0.5. With points present the origin
    // stays and is subtracted: "999" with sign -1 gives -999 - 1000 = -1999.
    struct Case {
        const char* text;
        std::int16_t axis_sign;
        bool empty_table;
        std::int16_t code;
        double value, origin;
    } cases[] = {
        {"123456.789", 1, true, 1, 0.789, 123456},
        {"-123.45", 1, true, 1, -0.45, -123},
        {"+77", 1, true, 1, 0.0, 77},
        {"50.5", -1, true, 1, -0.5, -50},
        {"-50.5", -1, true, 1, 0.5, 50},
        {"1234.5", 1, false, 1, 234.5, 1000},
        {"999", -1, false, 1, -1999, 1000},
        {"+", 1, true, -1, 0, 500},
        {"1.2.3", 1, true, -1, 0, 500},
        {"abc", 1, true, 0, 0, 500},
    };
    for (const auto& c : cases) {
        type(c.text);
        JOBCM.LCDAD = c.empty_table ? 0 : 15;
        // 500 stands for a left-over origin. The first good coordinate into an empty table must
        // replace it, and a text that fails must leave it as it is.
        double origin = c.empty_table ? 500 : 1000;
        double v = -1;
        std::int16_t code = 9;
        CDCRD(c.axis_sign, origin, v, code);
        // The codes keep two failures apart: -1 for a number that is begun but malformed, as "+"
        // or "1.2.3", and 0 where no number starts, as "abc".
        EXPECT_EQ(code, c.code) << c.text;
        if (c.code == 1) {
            EXPECT_NEAR(v, c.value, 1e-12) << c.text;
        }
        EXPECT_EQ(origin, c.origin) << c.text;
    }
    // Puts back the count that matches the points made in the set-up, of which 15 is the highest.
    JOBCM.LCDAD = 15;
}

// Built on JobTest directly, because the points that DecoderTest stores would fill the table, and
// the origin is set only while the table is empty.
class OriginTest : public JobTest {};

TEST_F(OriginTest, TheOriginSetByTheFirstCoordinatesReachesTheDiskAtOnce) {
    start_run(1, 1, 4);
    PNTCM.NBF = 44;  // the current point stays what it was
    set_line("123456.789 654321.25");
    double v = 0;
    std::int16_t code = 0;
    // Both calls scan the same line, so their order decides the axis: the first number goes to Y
    // and the second to X. Swapped calls would exchange the two origins.
    CDCRD(1, JOBCM.origin_y, v, code);
    CDCRD(1, JOBCM.origin_x, v, code);
    EXPECT_EQ(PNTCM.NBF, 44);
    // Record 1 is read back with nothing closed or ended in between, and it must hold both axes,
    // so the second call has to write the record again after the first. The fractions are not part
    // of the origin.
    auto origin = coordinate_record("KZ004KZC", 1);
    EXPECT_EQ(origin.y, 123456.0);
    EXPECT_EQ(origin.x, 654321.0);
}

TEST_F(DecoderTest, AnglesAndDirections) {
    const double dms = 45 + 30 / 60.0 + 15 / 3600.0;
    // The key chooses the reading: 3 is an angle, 4 a direction, and 5 a direction where a leading
    // 1 to 4 is a quadrant. The prefixes shift the typed number: "Z 30" is azimuth 90 - 30 = 60
    // and "D 120" is azimuth 120 - 90 = 30. For key 3, 90 degrees clockwise is stored as 360 - 90
    // = 270, or 3 pi / 2.
    struct Case {
        std::int16_t key;
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        // Bearings in the four quadrants.
        {4, "N45E", true, kPi / 4},
        {4, "S45E", true, 7 * kPi / 4},
        {4, "S45W", true, 5 * kPi / 4},
        {4, "N45W", true, 3 * kPi / 4},
        {4, "n 45 30 e", true, internal(45.5)},
        {4, "S10-20-30W", true, internal(180 + 10 + 20 / 60.0 + 30 / 3600.0)},
        {4, "N 0 E", true, internal(0)},
        {4, "N45X", false, 0},
        // Plain azimuths, degrees minutes and seconds.
        {4, "90", true, 0.0},
        {4, "0", true, kPi / 2},
        {4, "45-30", true, internal(45.5)},
        {4, "45-30-15", true, internal(dms)},
        {4, "45 30 15", true, internal(dms)},
        {4, "45-30 15", true, internal(dms)},
        {4, "45.5", true, internal(45.5)},
        {4, "H45", true, internal(45)},
        {4, "Z 30", true, internal(60)},
        {4, "D 120", true, internal(30)},
        {4, "-90", true, kPi},
        {4, "450", true, internal(90)},
        // Directions between points, and sums.
        {4, "B 1 2", true, kPi / 2},
        {4, "B 1 3", true, 0.0},
        {4, "B 2 1", true, 3 * kPi / 2},
        {4, "(B 1 2 + 30)", true, rad(60)},
        {4, "(B 1 2 + 330)", true, rad(120)},
        {4, "(B 1 2 - 30)", false, 0},  // the degree angles count with their signs
        {4, "(30 + 40)", true, internal(70)},
        {4, "B 1 1", false, 0},   // coincident points give no direction
        {4, "B 1 14", false, 0},  // an undefined point
        {4, "(30 - 40)", false, 0},
        {4, "(B 1 2 - B 1 3)", false, 0},
        {4, "(B 1 2 + 20000)", false, 0},  // beyond 180 radians
        // Angles: clockwise positive.
        {3, "90", true, 3 * kPi / 2},
        {3, "-90", true, kPi / 2},
        {3, "30-15", true, 2 * kPi - rad(30.25)},
        {3, "(45 - 15.5)", true, 2 * kPi - rad(29.5)},
        {3, "(B 1 2 - B 1 3)", true, kPi / 2},
        {3, "A 2 1 3", true, 3 * kPi / 2},
        {3, "A 3 1 2", true, kPi / 2},
        {3, "B 1 2", false, 0},
        {3, "N45E", false, 0},
        {3, "A 1 1 3", false, 0},
        // Quadrant numbers where the plain form is a bearing.
        {5, "1 30", true, internal(30)},
        {5, "2 45-00-00", true, 7 * kPi / 4},
        {5, "3 45", true, 5 * kPi / 4},
        {5, "4 30", true, internal(330)},
        {5, "S45E", true, 7 * kPi / 4},
        {5, "(2 45)", true, internal(2.75)},  // no quadrant number inside parentheses
        {5, "5 45", false, 0},
        {5, "0 45", false, 0},
        {5, "2.5 45", false, 0},
        // Minutes and seconds below 60, bearing angles up to 90 degrees.
        {4, "45-59-59.99", true, internal(45 + 59 / 60.0 + 59.99 / 3600.0)},
        {4, "45-59.999", true, internal(45 + 59.999 / 60.0)},
        {4, "45-60", false, 0},
        {4, "45-30-60", false, 0},
        {4, "45-99-99", false, 0},
        {4, "N90E", true, 0.0},
        {4, "N90-0-0.01E", false, 0},
        {4, "N95-0-0E", false, 0},
        {4, "SD10E", false, 0},  // 10 - 90: below the north-south line
        {5, "2 91", false, 0},
    };
    for (const auto& c : cases) {
        type(c.text);
        double v = -1;
        std::int16_t num = 0;
        CDANG(c.key, v, num);
        // CDANG reports 1 or 0, not the 1 or 2 of CDDST, so the two results cannot be tested
        // alike.
        EXPECT_EQ(num, c.ok ? 1 : 0) << c.key << " " << c.text;
        if (c.ok) {
            EXPECT_NEAR(v, c.value, 1e-9) << c.key << " " << c.text;
            // Results are kept in a half-open range: a full turn must come out as 0, and a
            // negative sum must be raised by a turn.
            EXPECT_GE(v, 0.0);
            EXPECT_LT(v, 2 * kPi);
        }
    }
    new_screen_lines();
}

TEST_F(DecoderTest, MinutesFollowOnlyAPartWithoutADecimalPoint) {
    struct Case {
        const char* text;
        double value;
        int column;  // where the scan stops
    } cases[] = {
        {"45.5 30", 45.5, 5},       // a decimal degree takes no minutes
        {"45 30.5 15", 45 + 30.5 / 60, 8},
        {"45 -30", 45, 3},          // "-" after a blank is the next term's sign
        {"45+30", 45, 3},
    };
    for (const auto& c : cases) {
        type(c.text);
        double v = 0;
        std::int16_t num = 0;
        CDANG(4, v, num);
        EXPECT_EQ(num, 1) << c.text;
        EXPECT_NEAR(v, internal(c.value), 1e-9) << c.text;
        // The value alone would not show text swallowed by mistake. In "45 30.5 15" the scan must
        // stop at column 8, so that 15 is still there for the next field.
        EXPECT_EQ(LINECM.NCOL, c.column) << c.text;
    }
}

TEST_F(DecoderTest, NumbersSignsAndWholeNumbers) {
    // The value counts only with code 1: "1.2.3" hands back 12 with code -1, and "x" hands back 0
    // with code 0.
    struct Case {
        const char* text;
        double value;
        std::int16_t num;
    } numbers[] = {{"12", 12, 1}, {"12.", 12, 1}, {".5", 0.5, 1}, {".", 0, 1}, {"0012.250", 12.25, 1}, {"1.2.3", 12, -1}, {"x", 0, 0}};
    for (const auto& c : numbers) {
        type(c.text);
        double v = -1;
        std::int16_t num = 9;
        KZNUM(v, num);
        EXPECT_EQ(num, c.num) << c.text;
        EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
    // A number above the 16-bit range is held at 32767 but still refused, while "7.0" passes
    // because its fraction is zero.
    struct IntCase {
        const char* text;
        std::int16_t value, code;
    } ints[] = {{"327", 327, 1}, {"32767", 32767, 1}, {"40000", 32767, -1}, {"1.5", -5, -1}, {"x", 0, 0}, {"7.0", 7, 1}};
    for (const auto& c : ints) {
        type(c.text);
        // The start value -5 shows which failures write the output: "1.5" leaves it alone, "40000"
        // puts the limit there and "x" puts 0.
        std::int16_t v = -5, code = 9;
        CDINT(v, code);
        EXPECT_EQ(code, c.code) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
    // Sign 0 means that none was typed, which keeps "5" apart from "+5". Leading blanks are passed
    // over with the sign: in "  - 5" it stands in column 3 and the scan goes on at 4.
    struct SignCase {
        const char* text;
        std::int16_t sign;
        int column;
    } signs[] = {{"+5", 1, 2}, {"-5", -1, 2}, {"  - 5", -1, 4}, {"5", 0, 1}};
    for (const auto& c : signs) {
        type(c.text);
        std::int16_t s = 0;
        KZSGN(s);
        EXPECT_EQ(s, c.sign) << c.text;
        EXPECT_EQ(LINECM.NCOL, c.column) << c.text;
    }
}

TEST_F(DecoderTest, Texts) {
    // The values returned below are columns of this line: the first text begins at 2, behind its
    // quote, the second at 15, and WORD at 23. Changing the line moves them all.
    type("'ABCDEFGHIJ' \"XY\" 'Q' WORD");
    DATACM.NMCMD = 120;
    std::int16_t count = 0, ier = 0;
    double v = 0;
    CDNNC(v, count, ier);
    EXPECT_EQ(ier, 1);
    EXPECT_EQ(v, 2);
    // The ten letters typed are cut to eight, and the length stored is that of the cut text.
    EXPECT_EQ(rt::fixtext::unpack2(DATACM.text1, 8), "ABCDEFGH");
    EXPECT_EQ(DATACM.length1, 8);
    CDNNC(v, count, ier);
    EXPECT_EQ(v, 15);
    EXPECT_EQ(rt::fixtext::unpack2(DATACM.text2, 2), "XY");
    // Two characters go into a word, so "XY" fills the first word and the second shows the
    // filling.
    EXPECT_EQ(DATACM.text2[1], 0) << "zero-filled";
    EXPECT_EQ(DATACM.length2, 2);
    CDNNC(v, count, ier);  // a third text is counted, not stored
    EXPECT_EQ(ier, 1);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(DATACM.length2, 2);
    CDNNC(v, count, ier);  // a word: its column
    EXPECT_EQ(ier, 1);
    EXPECT_EQ(v, 23);
    EXPECT_EQ(LINECM.NCOL, 27);
    // Empty quotes, a missing closing quote and a bare number are refused. The count goes back to
    // 0 so that each is tried as the first text.
    for (const char* bad : {"''", "'OPEN", "12"}) {
        type(bad);
        count = 0;
        CDNNC(v, count, ier);
        EXPECT_EQ(ier, 2) << bad;
    }
    type("12");
    // The command number decides here: the same "12" that command 120 refuses is accepted for
    // command 173, with -1 in place of a column.
    DATACM.NMCMD = 173;
    CDNNC(v, count, ier);
    EXPECT_EQ(ier, 1);
    EXPECT_EQ(v, -1);
}

// Figure data: the working area after the stored figures 4 (1, -5, 7) and
// 2 (3).
class FigureDecoderTest : public DecoderTest {
protected:
    void SetUp() override {
        DecoderTest::SetUp();
        // A stored figure ends with 10000 plus its number. Figure 4 therefore takes entries 1 to 4
        // and figure 2 entries 5 and 6, which makes 7 the first free entry in the tests below.
        for (std::int16_t e : std::initializer_list<std::int16_t>{1, -5, 7, 10004, 3, 10002}) append_working_entry(e);
        JOBCM.last_stored_entry = JOBCM.last_working_entry;
    }
    // Reads on until an entry of 10000 or more, the end mark included. It has no other limit, so
    // the list must already be ended.
    std::vector<std::int16_t> list_at(std::int16_t start) {
        std::vector<std::int16_t> out;
        for (std::int16_t k = start;; ++k) {
            std::int16_t e = 0;
            PALFA(1, 1, k, e);
            out.push_back(e);
            if (e >= 10000) return out;
        }
    }
    // Decodes the text as the first field of a command. The 7 is the key digit of a figure, and
    // the zeros behind it say that no further field is due, which lets "1 5 9" be read as a list.
    bool figure(const std::string& text, std::int16_t& start, std::int16_t& kfg, std::int16_t command = 81) {
        type(text);
        DATACM.NMCMD = command;
        DATACM.ND = 0;
        DATACM.RDATA.fill(0);
        DATACM.rdata(1) = 7;
        // Cuts the area back to the stored figures, so that a list left by the case before does
        // not move the next one away from entry 7.
        JOBCM.last_working_entry = JOBCM.last_stored_entry;
        std::int16_t ier = 0;
        CDFIG(kfg, start, ier);
        return ier == 1;
    }
};

TEST_F(FigureDecoderTest, PointListsInTheWorkingArea) {
    using L = std::vector<std::int16_t>;
    // A negative entry is the end of a range, and R and L are stored as -10001 and -10003 behind
    // the C point. Reversing "(1 -5 C 7 L 9)" gives 9, 7, -10001, 5, -1: the L mark becomes the R
    // mark, because the way round changes with the order, and the range runs from 5 to 1.
    struct Case {
        const char* text;
        L entries;
        std::int16_t command = 81;
    } cases[] = {
        {"(1-5 7 C 9 R 11)", {1, -5, 7, 9, -10001, 11, 10000}},
        {"(1 -C 3 R 5)", {1, -3, -10001, 5, 10000}},
        {"(A)", {1, -9999, 10000}},
        {"(100+5 7)", {105, 7, 10000}},
        {"(30 -25)", {30, -25, 10000}},
        {"(C 8 L 9)", {8, -10003, 9, 10000}},
        {"1 5 9", {1, 5, 9, 10000}},
        {"1-3 T", {3, -1, 10000}},
        {"(1 -5 C 7 L 9) T", {9, 7, -10001, 5, -1, 10000}},
        {"(5 1200 7)", {5, 0, 7, 10000}, 80},
    };
    for (const auto& c : cases) {
        std::int16_t start = 0, kfg = 0;
        ASSERT_TRUE(figure(c.text, start, kfg, c.command)) << c.text;
        EXPECT_EQ(start, 7) << c.text;
        // 32767 marks a list that was typed, as against the number of a stored figure.
        EXPECT_EQ(kfg, 32767) << c.text;
        EXPECT_EQ(list_at(start), c.entries) << c.text;
        // The end mark is counted as an entry of the area too.
        EXPECT_EQ(JOBCM.last_working_entry, 6 + static_cast<int>(c.entries.size())) << c.text;
    }
}

TEST_F(FigureDecoderTest, BadPointListsLeaveTheWorkingAreaAlone) {
    for (const char* text : {"(1 -C 2 R 5)", "(5 -)", "(C 9 R)", "(0 5)", "(10000)", "(- 5)", "(5 X)", "()", "(5 - - 7)",
                             "(C 9 5)", "(1.5)", "(5 -5)"}) {
        std::int16_t start = 0, kfg = 0;
        EXPECT_FALSE(figure(text, start, kfg)) << text;
        // Entries gathered before the error must not count: "(5 X)" has a good first point, yet
        // the area still ends at the last stored figure.
        EXPECT_EQ(JOBCM.last_working_entry, JOBCM.last_stored_entry) << text;
    }
}

TEST_F(FigureDecoderTest, StoredFiguresByNumber) {
    std::int16_t start = 0, kfg = 0;
    ASSERT_TRUE(figure("4", start, kfg));
    EXPECT_EQ(kfg, 4);
    EXPECT_EQ(start, 1);
    ASSERT_TRUE(figure("2", start, kfg));
    EXPECT_EQ(start, 5);
    // Reversed into a new list after the working area.
    ASSERT_TRUE(figure("4 T", start, kfg));
    EXPECT_EQ(start, 7);
    EXPECT_EQ(list_at(7), (std::vector<std::int16_t>{7, 5, -1, 10000}));
    EXPECT_EQ(list_at(1), (std::vector<std::int16_t>{1, -5, 7, 10004})) << "the stored figure is unchanged";
    // The figure store works on a copy, ended by the plain mark.
    ASSERT_TRUE(figure("4", start, kfg, 70));
    // The copy begins at 7 although figure 4 itself lies at 1, and it ends in 10000, not 10004, so
    // it does not pass for a second figure 4.
    EXPECT_EQ(start, 7);
    EXPECT_EQ(list_at(7), (std::vector<std::int16_t>{1, -5, 7, 10000}));
    // A figure that is not stored: its own message, and none from the checker.
    new_screen_lines();
    EXPECT_FALSE(figure("9", start, kfg));
    EXPECT_EQ(new_screen_lines(), error_and("  UNDEFINED FIGURE     9"));
    EXPECT_EQ(LINECM.scan_state, 2);
    EXPECT_FALSE(figure("10000", start, kfg));
}

TEST_F(FigureDecoderTest, FirstFieldNumbersAreAListWhenMoreFollow) {
    std::int16_t start = 0, kfg = 0;
    // The command has a second field: the number is a figure number.
    type("4 9");
    DATACM.NMCMD = 81;
    DATACM.ND = 0;
    DATACM.RDATA.fill(0);
    DATACM.rdata(1) = 7;
    // The key digit 6 in the second field is what differs from the helper above: the 9 now belongs
    // to that field and 4 stands alone as a figure number.
    DATACM.rdata(2) = 6;
    std::int16_t ier = 0;
    CDFIG(kfg, start, ier);
    EXPECT_EQ(ier, 1);
    EXPECT_EQ(kfg, 4);
    // A later field is always a figure number.
    type("2");
    // ND counts the fields already decoded, so 1 makes this the second field.
    DATACM.ND = 1;
    CDFIG(kfg, start, ier);
    EXPECT_EQ(ier, 1);
    EXPECT_EQ(start, 5);
}

// The decoding loop by the key digits of small command tables.
class CommandDecodeTest : public JobTest {
protected:
    // Each digit of the three groups is the key of one field, in order, and 0 ends them. As the
    // cases show, 6 reads a whole number, 2 a coordinate, 1 a distance, 3 an angle, 4 a direction,
    // 7 a figure and 8 a text, while 9 reads nothing and leaves the null value.
    std::string_view catalogue() const override {
        return R"(
header DECODE TESTS
printer NUL
command   3 run     0000 0000 0000 7.1 END OF RUN
command   4 outside 0000 0000 0000 7.2 END OF SESSION
command   5 run     6922 0000 0000 1.0 POINT
command   8 run     6696 0000 0000 1.0 LIST POINTS
command  11 run     6641 9391 0000 1.0 LOCATE AZIMUTH
command  13 run     6663 1939 1000 1.0 LOCATE ANGLE
command  81 run     7000 0000 0000 1.0 LIST FIGURE POINTS
command 120 run     8800 0000 0000 1.0 TEXTS
command 163 run     6800 0000 0000 1.0 TEMPLATE
command 174 run     1000 0000 0000 1.0 SURFACE LINE
command 186 outside 9669 6000 0000 2.1 START OF RUN
)";
    }
    void SetUp() override {
        JobTest::SetUp();
        start_run(1, 1, 2);
        new_screen_lines();
    }
    // Reads, recognises and decodes the typed line; NXT of the recogniser.
    std::int16_t decode(const std::string& typed) {
        keyboard(typed + "\n");
        std::int16_t nxt = 0, ihpsw = 0;
        PALGC(nxt, ihpsw);
        // The data are decoded only when the recogniser answers 0. After any other answer the
        // fields are left as they are.
        if (nxt == 0) CDCMD();
        return nxt;
    }
};

TEST_F(CommandDecodeTest, FieldsByTheirKeys) {
    using V = std::vector<double>;
    const double n = kNullValue;
    // RDATA holds the key digits until a value replaces them, so the entries after ND are keys:
    // "LIST POINTS 1+2 10-3" leaves 9 and 6 behind its two values. A decimal point can change the
    // fields: "0 55.5" is one angle of 55.5 minutes, but "0.0 55.5" is an angle of 0 and then a
    // distance.
    struct Case {
        const char* typed;
        int nd;
        V fields;
    } cases[] = {
        {"LIST POINTS 1+2 10-3", 2, {3, 7, 9, 6}},
        {"LIST POINTS 5 -10", 2, {5, -10, 9, 6}},
        {"LIST POINTS 30000+30000 1", 2, {32767, 1, 9, 6}},
        {"LIST POINTS 1 5 1", 4, {1, 5, n, 1}},  // the placeholder reads nothing
        {"LIST POINTS 40000 1", 0, {6, 6, 9, 6}},
        {"POINT 7 5000.5 2000.25", 4, {7, n, 0.5, 0.25}},
        {"LOCATE AZIMUTH 1 2 N45E 100", 4, {1, 2, 3.141592653589793 / 4, 100, 9, 3, 9, 1}},
        {"LOCATE AZIMUTH 1 2 45.0 100 0.0 55.5", 8, {1, 2, 3.141592653589793 / 4, 100, n, 0, n, 55.5}},
        {"LOCATE AZIMUTH 1 2 45.0 100 0 55.5", 6, {1, 2, 3.141592653589793 / 4, 100, n, 2 * kPi - rad(55.5 / 60)}},
        {"LOCATE ANGLE 1 2 3 -90 (10 + 5)", 5, {1, 2, 3, 3.141592653589793 / 2, 15, 9, 3, 9, 1}},
        {"TEMPLATE 5 'NAME'", 2, {5, 13}},
        {"SURFACE LINE 'EDGE'", 1, {15}},
    };
    for (const auto& c : cases) {
        decode(c.typed);
        EXPECT_EQ(DATACM.ND, c.nd) << c.typed;
        for (std::size_t i = 0; i < c.fields.size(); ++i)
            EXPECT_NEAR(DATACM.RDATA[i], c.fields[i], 1e-9) << c.typed << " field " << i + 1;
    }
    // The first figure field of a command of at most eight fields leaves its
    // figure number in field 10.
    decode("LIST FIGURE POINTS (1 2)");
    EXPECT_EQ(DATACM.ND, 1);
    EXPECT_EQ(DATACM.rdata(10), 32767);
    // The template's "L" starts a further command: carry-over, the field
    // before undone.
    decode("TEMPLATE 5 L 7");
    // With the field undone its key digit 6 is back in place of the 5. The L stands in column 12,
    // and LCOL is the column before it.
    EXPECT_EQ(DATACM.ND, 0);
    EXPECT_EQ(DATACM.rdata(1), 6);
    EXPECT_EQ(LINECM.MCOL, 12);
    EXPECT_EQ(LINECM.LCOL, 11);
}

TEST_F(CommandDecodeTest, TheDistanceComesFirstAfterTheLocateSwitch) {
    // The switch exchanges the angle and the distance: fields 3 and 4 for the azimuth, 4 and 5 for
    // the angle. The "100" is then complete in itself, and "45 30 15" is free to be read as
    // degrees, minutes and seconds.
    RUNCM.distance_first = 1;
    decode("LOCATE AZIMUTH 1 2 100 45 30 15");
    EXPECT_EQ(DATACM.ND, 4);
    EXPECT_EQ(DATACM.rdata(3), 100);
    EXPECT_NEAR(DATACM.rdata(4), internal(45 + 30 / 60.0 + 15 / 3600.0), 1e-12);
    decode("LOCATE ANGLE 1 2 3 50 90");
    EXPECT_EQ(DATACM.rdata(4), 50);
    EXPECT_NEAR(DATACM.rdata(5), 3 * kPi / 2, 1e-12);
}

TEST_F(CommandDecodeTest, DataGoOnToTheNextLineWhileAFieldIsDue) {
    // Two fields come from the first line and one from each of the next two. Decoding ends after
    // the fourth, at the key digit 9, without needing another line for the fields behind it.
    keyboard("LOCATE AZIMUTH 1 2\n N45E\n 100\n");
    std::int16_t nxt = 0, ihpsw = 0;
    PALGC(nxt, ihpsw);
    CDCMD();
    EXPECT_EQ(DATACM.ND, 4);
    EXPECT_NEAR(DATACM.rdata(3), kPi / 4, 1e-12);
    EXPECT_EQ(DATACM.rdata(4), 100);
    EXPECT_EQ(RUNCM.continuation, 1);
}

}  // namespace
}  // namespace palvik_test
