// TANOR end to end with the tablet simulator: the section file compared
// byte for byte with the lines its layouts give, the screens of a section,
// the dialogs, what is refused when typed or digitized, and every end.
#include <signal.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tanor/tests/tanor_run.h"

namespace {

using namespace tanor_test;
using testkit::Terminal;

// The section lines of the tests, written from the layouts
// "(1X,'EXIST   ',7F10.2)" and "(1X,'*',17X,6F10.2)".
const std::string kFourPoints =
    " EXIST      1234.50    -50.00    100.00    -30.00    100.10      0.00    100.20\n"
    " *                      50.00    100.30\n";
const std::string kThreePoints = " FINISH     1300.00     50.00     50.20    100.00     50.10    200.00     50.00\n";

// Section 12+34.50: the centre line at (5000, 5000), the right point 50 feet
// to its right at elevation 100.3, the left point 50 feet to its left at
// elevation 100 (the centre line between them: the left offset is -50);
// three points stepped up by the interval of 0.1 reach the right point's
// elevation, although 100 + 0.1 + 0.1 + 0.1 is not 100.3 in 32 bits.
const Point kCentre{5000, 5000}, kRight{5500, 5000}, kLeft{4500, 5000};

void start_four_points(Tanor& t, const std::string& right_elevation = "100.3") {
    t.start("1234.5", kCentre, right_elevation, kRight, "100", kLeft);
}
// The three points of 12+34.50 up to the right point, and the end.
void rising_points(Tanor& t) {
    t.point({4700, 5000}, 1);
    t.point({5000, 5000}, 1);
    t.point({5500, 5000}, 1);
    t.end_section();
}
void four_points(Tanor& t) {
    start_four_points(t);
    rising_points(t);
}

// Section 13+00 of three points: the centre line at (4000, 5000) beyond the
// left point at (4500, 5000), so the left offset is +50; the right point at
// (6000, 5000); two steps down by 0.1 from 50.2 reach its elevation 50.
void three_points(Tanor& t) {
    t.start("1300", {4000, 5000}, "50", {6000, 5000}, "50.2", {4500, 5000});
    t.point({5000, 5000}, 2);
    t.point({6000, 5000}, 2);
    t.end_section();
}

// The end of the run the user asked for, with the tablet put back.
// A run that ends before a section has been written ends as a failure
// (status 1), whatever its text says; after one it has done its work.
void expect_user_end(const Tanor& t, const testkit::RunResult& r, const std::string& what,
                     bool sections_written = false) {
    EXPECT_EQ(r.exit_status, sections_written ? 0 : 1) << what;
    EXPECT_TRUE(r.output.ends_with(kNormally)) << what << "\n" << r.output;
    const Terminal screen = t.screen();
    expect_at(screen, 5, 5, "User termination of program ");
    EXPECT_EQ(screen.line(6), "Execution terminated : NORMALLY") << what;
    EXPECT_EQ(t.s.port(), kInit + kTerm) << what;
    EXPECT_TRUE(tabletsim::same_settings(t.s.line(), t.s.line_before())) << what;
}

// ---- Sections and the section file ----

TEST(Sections, FourPointsAreAFirstLineAndAContinuationLine) {
    Tanor t;
    t.scale();
    four_points(t);
    const auto r = t.end_run();
    expect_user_end(t, r, "four points", true);
    EXPECT_EQ(r.files.at("SECT.DAT"), kFourPoints);
    // The stepped elevation matches the right point's as the file holds it.
    EXPECT_EQ(r.output.find("NO MATCH"), std::string::npos);
}

TEST(Sections, ThreePointsAreOneLineAndTheLeftOffsetPositive) {
    Tanor t("SECT.DAT", "1");
    t.scale();
    three_points(t);
    const auto r = t.end_run();
    EXPECT_EQ(r.files.at("SECT.DAT"), kThreePoints);
}

TEST(Sections, TheScreenOfTheirPoints) {
    Tanor t;
    t.scale();
    start_four_points(t);
    const Terminal start = t.screen();
    // 1234.5 is shown as 12 hundreds and the rest 34.50.
    expect_at(start, 3, 10, "--- BEGIN INPUT STATION    12+34.50 ---", Terminal::kBold);
    expect_at(start, 5, 10, "1 elevation increasing");
    expect_at(start, 6, 10, "2 elevation decreasing");
    expect_at(start, 7, 10, "3 elevation the same");
    expect_at(start, 8, 10, "9 end cross section ");
    expect_at(start, 10, 5, "    -50.00    100.00  Beginning point");
    expect_at(start, 11, 5, "     50.00    100.30  Ending point");
    EXPECT_EQ(start.line(13), "");
    t.point({4700, 5000}, 1);
    expect_at(t.screen(), 13, 5, "    -30.00    100.10  Current point");
    t.point({5000, 5000}, 3);
    expect_at(t.screen(), 13, 5, "      0.00    100.10  Current point");
    t.end_section();
    t.wait("NO MATCH");
    t.s.type("E\n");
    t.s.finish();
}

TEST(Sections, TheScreensBeforeThePoints) {
    Tanor t;
    t.wait("Digitize FIRST point on tablet");
    expect_at(t.screen(), 3, 10, "--- SCALE DETERMINATION --- ", Terminal::kReverse);
    t.pick(kScaleFirst);
    t.wait("Digitize SECOND point on tablet ");
    expect_at(t.screen(), 7, 5, "Digitize SECOND point on tablet ");
    t.pick(kScaleSecond);
    t.answer("Distance between points in FEET/METERS ?  ", "100");
    t.answer("What is the contour interval ?  ", "0.1");
    expect_at(t.screen(), 11, 5, "What is the contour interval ?  0.1");
    t.wait(kStationQuestion);
    Terminal screen = t.screen();
    expect_at(screen, 3, 10, "--- CENTERLINE STATION ---", Terminal::kReverse);
    expect_at(screen, 5, 5, kStationQuestion);
    EXPECT_EQ(screen.cursor_column(), 39);
    t.s.type("1234.5\n");
    t.wait("Digitizer the CENTERLINE on the cross section ");
    expect_at(t.screen(), 7, 5, "Digitizer the CENTERLINE on the cross section ");
    t.pick(kCentre);
    t.answer("Enter ELEVATION of RIGHT point on X-SECT ?  ", "100.3");
    t.wait("Now DIGITIZE the point");
    screen = t.screen();
    expect_at(screen, 3, 10, "--- RIGHT POINT ON CROSS SECTION ---");
    expect_at(screen, 8, 5, "Now DIGITIZE the point");
    t.pick(kRight);
    t.wait("Enter ELEVATION of LEFT point on X-sect ? ");
    screen = t.screen();
    expect_at(screen, 3, 10, "--- LEFT POINT ON CROSS SECTION --- ", Terminal::kReverse);
    EXPECT_EQ(screen.line(8), "");
    t.s.type("E\n");
    expect_user_end(t, t.s.finish(), "at the left point");
}

TEST(Sections, EachSectionsAnswersAreTheNextOnesDefaults) {
    Tanor t;
    t.scale();
    four_points(t);
    // Empty answers: the station, the right and the left elevation of the
    // section before.
    t.start("", kCentre, "", kRight, "", kLeft);
    t.point({5500, 5000}, 1);
    t.point({5500, 5000}, 1);
    t.point({5500, 5000}, 1);
    t.end_section();
    const auto r = t.end_run();
    EXPECT_EQ(r.files.at("SECT.DAT"),
              kFourPoints + " EXIST      1234.50    -50.00    100.00     50.00    100.10     50.00    100.20\n"
                            " *                      50.00    100.30\n");
}

TEST(Sections, EqualOffsetsAreTakenADecreasingOneIsRefusedAndDoesNotCount) {
    Tanor t;
    t.scale();
    start_four_points(t);
    t.point({4700, 5000}, 1);
    t.pick({4600, 5000}, 1);   // offset -40 after -30
    t.wait("*** OFFSETS DO NOT INCREASE re-enter ***");
    Terminal screen = t.screen();
    expect_at(screen, 19, 5, "*** OFFSETS DO NOT INCREASE re-enter ***", Terminal::kBlink);
    expect_at(screen, 13, 5, "    -30.00    100.10  Current point");
    EXPECT_EQ(screen.bells(), 2);
    // The next point taken clears the message; its elevation steps from the
    // last point taken.
    t.point({5000, 5000}, 1);
    screen = t.screen();
    EXPECT_EQ(screen.line(19), "");
    expect_at(screen, 13, 5, "      0.00    100.20  Current point");
    t.point({5500, 5000}, 1);
    t.point({5500, 5000}, 3);   // the same offset again
    t.end_section();
    const auto r = t.end_run();
    EXPECT_EQ(r.files.at("SECT.DAT"), " EXIST      1234.50    -50.00    100.00    -30.00    100.10      0.00    100.20\n"
                                      " *                      50.00    100.30     50.00    100.30\n");
}

TEST(Sections, BadReportsAndOtherButtonsAreAnnouncedAndThePointReadAgain) {
    Tanor t;
    t.scale();
    start_four_points(t);
    t.s.short_pick(4700, 5000, 1);
    t.wait("*** BAD DIGITIZER READ re-enter *** ");
    expect_at(t.screen(), 19, 5, "*** BAD DIGITIZER READ re-enter *** ", Terminal::kBlink);
    t.pick({4700, 5000}, 5);
    t.wait("*** INVALID BUTTON PUSHED re-enter ***");
    expect_at(t.screen(), 19, 5, "*** INVALID BUTTON PUSHED re-enter ***", Terminal::kBlink);
    EXPECT_EQ(t.screen().bells(), 4);
    t.point({4700, 5000}, 1);
    EXPECT_EQ(t.screen().line(19), "");
    t.point({5000, 5000}, 1);
    t.point({5500, 5000}, 1);
    t.end_section();
    const auto r = t.end_run();
    EXPECT_EQ(r.files.at("SECT.DAT"), kFourPoints);
}

TEST(Sections, EverySectionIsOnDiskAsSoonAsItIsWritten) {
    Tanor t;
    t.scale();
    t.answer(kStationQuestion, "1234.5");
    t.wait("Digitizer the CENTERLINE on the cross section ");
    t.pick(kCentre);
    t.answer("Enter ELEVATION of RIGHT point on X-SECT ?  ", "100.3");
    t.wait("Now DIGITIZE the point");
    t.pick(kRight);
    // The next station typed ahead with the left elevation: the program
    // takes it without waiting for the keyboard after the section.
    t.answer("Enter ELEVATION of LEFT point on X-sect ? ", "100\n1300");
    t.wait("Now DIGITIZE the point");
    t.pick(kLeft);
    rising_points(t);
    t.wait("Digitizer the CENTERLINE on the cross section ");
    // Killed outright while it waits for the tablet: nothing of the
    // program's runs after this.
    t.s.signal(SIGKILL);
    const auto r = t.s.finish();
    EXPECT_EQ(r.exit_status, 128 + SIGKILL);
    EXPECT_EQ(r.files.at("SECT.DAT"), kFourPoints);
}

TEST(Sections, ASectionThatCannotBeWrittenEndsTheRunNamingTheFile) {
    Tanor t("SECT.DAT", "2", {}, {}, 50);   // less than a line
    t.scale();
    four_points(t);
    const auto r = t.s.finish();
    EXPECT_NE(r.exit_status, 0);
    EXPECT_NE(r.output.find("Execution terminated : ***ERROR*** section file SECT.DAT record 1 cannot be written"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(t.s.port(), kInit + kTerm);
    EXPECT_TRUE(tabletsim::same_settings(t.s.line(), t.s.line_before()));
}

// ---- The end of a section ----

TEST(EndOfSection, AnElevationOffByTheFilesResolutionIsNoMatch) {
    Tanor t;
    t.scale();
    start_four_points(t, "100.31");
    rising_points(t);
    t.wait("CONTINUE input (Y/N) ?  ");
    Terminal screen = t.screen();
    expect_at(screen, 19, 10, "NO MATCH", Terminal::kBlink);
    expect_at(screen, 21, 5, "End point elevations do not match ");
    expect_at(screen, 22, 5, "CONTINUE input (Y/N) ?  ");
    // An answer that is no yes or no: the complaint, and the dialog again.
    t.s.type("X\n");
    t.wait("CONTINUE input (Y/N) ?  ");
    screen = t.screen();
    expect_at(screen, 23, 10, "INVALID ANSWER - try again", Terminal::kBlink);
    // Yes: more points (the same point again), then the end again.
    t.s.type("Y\n");
    t.point({5500, 5000}, 3);
    EXPECT_EQ(t.screen().line(19), "") << "the dialog's lines cleared";
    EXPECT_EQ(t.screen().line(23), "") << "the complaint cleared";
    t.end_section();
    t.answer("CONTINUE input (Y/N) ?  ", "N");
    t.wait("Start AGAIN from first point (Y/N) ?  ");
    screen = t.screen();
    expect_at(screen, 19, 5, "Start AGAIN from first point (Y/N) ?  ");
    EXPECT_EQ(screen.line(21), "");
    EXPECT_EQ(screen.line(22), "");
    // No, twice: the section is written as it stands.
    t.s.type("N\n");
    const auto r = t.end_run();
    EXPECT_EQ(r.files.at("SECT.DAT"), " EXIST      1234.50    -50.00    100.00    -30.00    100.10      0.00    100.20\n"
                                      " *                      50.00    100.30     50.00    100.30\n");
}

TEST(EndOfSection, StartingAgainDropsTheSectionsPoints) {
    Tanor t;
    t.scale();
    start_four_points(t, "100.31");
    t.point({4700, 5000}, 1);
    t.end_section();
    t.answer("CONTINUE input (Y/N) ?  ", "N");
    t.answer("Start AGAIN from first point (Y/N) ?  ", "Y");
    // The section from its station on; the answers before are its defaults.
    t.start("", kCentre, "100.3", kRight, "", kLeft);
    rising_points(t);
    const auto r = t.end_run();
    EXPECT_EQ(r.files.at("SECT.DAT"), kFourPoints);
}

TEST(EndOfSection, AnEmptyAnswerKeepsTheRunsLastAnswer) {
    // The yes/no answer is one for the run, no at the start.
    Tanor t;
    t.scale();
    start_four_points(t, "100.31");
    t.end_section();
    t.answer("CONTINUE input (Y/N) ?  ", "");
    t.answer("Start AGAIN from first point (Y/N) ?  ", "y");
    t.start("", kCentre, "100.31", kRight, "", kLeft);
    t.end_section();
    t.answer("CONTINUE input (Y/N) ?  ", "");   // yes now: more points
    t.point({5000, 5000}, 1);
    t.end_section();
    t.answer("CONTINUE input (Y/N) ?  ", "n");
    t.answer("Start AGAIN from first point (Y/N) ?  ", "");
    const auto r = t.end_run();
    EXPECT_EQ(r.files.at("SECT.DAT"), " EXIST      1234.50    -50.00    100.00      0.00    100.10\n");
}

// The points of a section of 100 on its lines: -50 to 49 by 1 with
// elevations 100 (all buttons 3), so that the end matches a right elevation
// of 100.
std::string hundred_points() {
    char pair[32];
    std::string file = " EXIST      1234.50";
    for (int k = 0; k < 100; ++k) {
        if (k > 0 && k % 3 == 0) file += "\n *" + std::string(17, ' ');
        std::snprintf(pair, sizeof pair, "%10.2f%10.2f", -50.0 + k, 100.0);
        file += pair;
    }
    return file + "\n";
}

void ninety_nine_points(Tanor& t) {
    t.start("1234.5", kCentre, "100", kRight, "100", kLeft);
    for (int k = 1; k < 100; ++k) t.pick({4500 + 10 * k, 5000}, 3);
    t.wait("    49.00    100.00  Current point");
}

TEST(EndOfSection, TheHundredAndFirstPointIsTooMany) {
    for (const std::string answer : {"N", "Y"}) {
        Tanor t;
        t.scale();
        ninety_nine_points(t);
        t.pick({5500, 5000}, 3);
        t.wait("Do out want to start AGAIN (Y/N) ?  ");
        const Terminal screen = t.screen();
        expect_at(screen, 19, 10, "TOO MANY POINTS ", Terminal::kBlink);
        expect_at(screen, 21, 5, "Too many points in cross section");
        expect_at(screen, 22, 5, "Do out want to start AGAIN (Y/N) ?  ");
        t.s.type(answer + "\n");
        const auto r = t.end_run();
        // No writes the 100 points; yes starts the section again.
        EXPECT_EQ(r.files.at("SECT.DAT"), answer == "N" ? hundred_points() : "") << answer;
    }
}

TEST(EndOfSection, AHundredPointsEndLikeAnyOther) {
    Tanor t;
    t.scale();
    ninety_nine_points(t);
    t.end_section();
    const auto r = t.end_run();
    EXPECT_EQ(r.files.at("SECT.DAT"), hundred_points());
}

// ---- What is refused ----

// The complaint about a typed answer, on line 23 from column 10.
void expect_complaint(const Terminal& t, const std::string& text) { expect_at(t, 23, 10, text, Terminal::kBlink); }

TEST(Refused, TypedValuesThatTheFileCannotHold) {
    const struct {
        std::string question, refused, complaint;
    } cases[] = {
        // The station's field is F10.2 (the keyword's blanks stand before it).
        {kStationQuestion, "12345678", "STATION TOO LARGE FOR THE SECTION FILE - try again"},
        // Elevations need a blank before them: 1000000.00 fills its field.
        {"Enter ELEVATION of RIGHT point on X-SECT ?  ", "1000000", "ANSWER TOO LARGE FOR THE SECTION FILE - try again"},
        {"Enter ELEVATION of LEFT point on X-sect ? ", "1000000", "ANSWER TOO LARGE FOR THE SECTION FILE - try again"},
        // Beyond the question's range: the answer routines' own complaint.
        {kStationQuestion, "1000000000", "ANSWER TOO LARGE - maximum =  ********"},
    };
    for (const auto& c : cases) {
        Tanor t;
        t.scale();
        const bool station = c.question == kStationQuestion;
        if (!station) {
            t.answer(kStationQuestion, "1234.5");
            t.wait("Digitizer the CENTERLINE on the cross section ");
            t.pick(kCentre);
        }
        if (c.question.find("LEFT") != std::string::npos) {
            t.answer("Enter ELEVATION of RIGHT point on X-SECT ?  ", "100.3");
            t.wait("Now DIGITIZE the point");
            t.pick(kRight);
        }
        t.answer(c.question, c.refused);
        t.wait(c.question);   // asked again
        const Terminal screen = t.screen();
        expect_complaint(screen, c.complaint);
        EXPECT_EQ(screen.line(5), "    " + c.question.substr(0, c.question.find_last_not_of(' ') + 1))
            << "the answer cleared: " << c.refused;
        // A value that fits is taken, and the complaint goes.
        t.s.type(station ? "1234.5\n" : c.question.find("LEFT") != std::string::npos ? "100\n" : "100.3\n");
        t.wait(station ? "Digitizer the CENTERLINE" : "Now DIGITIZE the point");
        EXPECT_EQ(t.screen().line(23), "") << c.refused;
        t.s.signal(SIGINT);
        t.s.finish();
    }
}

TEST(Refused, AScaleDistanceOfZero) {
    Tanor t;
    t.wait("Digitize FIRST point on tablet");
    t.pick(kScaleFirst);
    t.wait("Digitize SECOND point on tablet ");
    t.pick(kScaleSecond);
    // The empty answer takes the default 0, which is refused like a 0 typed.
    for (const std::string zero : {"", "0"}) {
        t.answer("Distance between points in FEET/METERS ?  ", zero);
        t.wait("DISTANCE MUST BE GREATER THAN 0 - try again");
        expect_complaint(t.screen(), "DISTANCE MUST BE GREATER THAN 0 - try again");
    }
    t.answer("Distance between points in FEET/METERS ?  ", "100");
    t.answer("What is the contour interval ?  ", "0.1");
    EXPECT_EQ(t.screen().line(23), "");
    four_points(t);
    const auto r = t.end_run();
    EXPECT_EQ(r.files.at("SECT.DAT"), kFourPoints);
}

TEST(Refused, ScalePointsTooCloseTogether) {
    Tanor t;
    t.wait("Digitize FIRST point on tablet");
    // 0.1 counts apart, as the tablet reports fractions of a count.
    t.s.send("000.0,00000,0\r\n");
    t.wait("Digitize SECOND point on tablet ");
    t.s.send("000.1,00000,0\r\n");
    t.answer("Distance between points in FEET/METERS ?  ", "100");
    t.wait("*** DIGITIZER POINTS TOO CLOSE TOGETHER re-enter ***  ");
    t.wait("Digitize FIRST point on tablet");
    expect_at(t.screen(), 20, 5, "*** DIGITIZER POINTS TOO CLOSE TOGETHER re-enter ***  ");
    // Again from the first point; the distance typed before is the default.
    t.pick(kScaleFirst);
    t.wait("Digitize SECOND point on tablet ");
    t.pick(kScaleSecond);
    t.answer("Distance between points in FEET/METERS ?  ", "");
    t.answer("What is the contour interval ?  ", "0.1");
    four_points(t);
    const auto r = t.end_run();
    EXPECT_EQ(r.files.at("SECT.DAT"), kFourPoints);
}

TEST(Refused, OffsetsTheFileCannotHold) {
    // 9000 feet a count, the centre line at 4900 beyond the left point:
    // offsets must leave a blank in F10.2, so -900000.00 and 1800000.00 are
    // refused.
    Tanor t;
    t.scale("9000000");
    t.answer(kStationQuestion, "1234.5");
    t.wait("Digitizer the CENTERLINE on the cross section ");
    t.pick({4900, 5000});
    t.answer("Enter ELEVATION of RIGHT point on X-SECT ?  ", "100");
    t.wait("Now DIGITIZE the point");
    t.pick({5100, 5000});
    t.answer("Enter ELEVATION of LEFT point on X-sect ? ", "100");
    t.wait("Now DIGITIZE the point");
    t.pick({4800, 5000});   // between the centre line and the right point: -900000, digitized again
    t.wait("*** OFFSET TOO LARGE FOR THE SECTION FILE re-enter ***");
    expect_at(t.screen(), 19, 5, "*** OFFSET TOO LARGE FOR THE SECTION FILE re-enter ***", Terminal::kBlink);
    t.pick({4950, 5000});   // 450000
    t.wait("9 end cross section ");
    t.pick({5100, 5000}, 3);   // 150 counts on: 1800000
    t.wait("*** POINT TOO FAR FOR THE SECTION FILE re-enter ***");
    expect_at(t.screen(), 19, 5, "*** POINT TOO FAR FOR THE SECTION FILE re-enter ***", Terminal::kBlink);
    t.point({5000, 5000}, 3);   // 50 counts on: 900000
    EXPECT_EQ(t.screen().line(19), "");
    t.end_section();
    const auto r = t.end_run();
    EXPECT_EQ(r.files.at("SECT.DAT"), " EXIST      1234.50 450000.00    100.00 900000.00    100.00\n");
}

// ---- The section file ----

TEST(FileQuestion, ItsQuestionAndTheType) {
    Tanor t("SECT.DAT", "");
    t.wait("ENTER TYPE ?  ");
    const Terminal screen = t.screen();
    expect_at(screen, 3, 10, "--- CROSS SECTION FILE ---", Terminal::kReverse);
    expect_at(screen, 5, 5, kFileQuestion + "SECT.DAT");
    expect_at(screen, 7, 5, "Cross section type: ", Terminal::kReverse);
    expect_at(screen, 9, 8, "FINISH = 1");
    expect_at(screen, 10, 8, "EXIST  = 2");
    expect_at(screen, 12, 8, "ENTER TYPE ?  ");
    // Out of range: the complaint, and the type asked again.
    t.s.type("3\n");
    t.wait("ENTER TYPE ?  ");
    expect_complaint(t.screen(), "ANSWER TOO LARGE - maximum =       2");
    t.s.type("1\n");
    t.wait("Digitize FIRST point on tablet");
    EXPECT_EQ(t.screen().line(23), "");
    t.s.signal(SIGINT);
    const auto r = t.s.finish();
    EXPECT_EQ(r.files.at("SECT.DAT"), "");
}

TEST(FileQuestion, AnExistingFileIsReplaced) {
    Tanor t("old.sec", "2", {{"OLD.SEC", "OLD LINE\n"}});
    t.scale();
    four_points(t);
    const auto r = t.end_run();
    EXPECT_EQ(r.files.size(), 1u);
    EXPECT_EQ(r.files.at("OLD.SEC"), kFourPoints);
}

TEST(FileQuestion, NamesThatAreRefused) {
    const struct {
        std::string name, message;
    } cases[] = {
        {"NOFOLDER/X.SEC", "*** COULD NOT OPEN FILE re-enter ***"},
        // The files the run reads, by their own names or as the logical
        // names find them.
        {"EVIRON", "*** TANOR READS THIS FILE - enter another name ***"},
        {"digdef.cmd", "*** TANOR READS THIS FILE - enter another name ***"},
        {"\\TABLET.DEF", "*** TANOR READS THIS FILE - enter another name ***"},
        {"ERRMSG.$CT", "*** TANOR READS THIS FILE - enter another name ***"},
        {"TERMINAL", "*** TANOR READS THIS FILE - enter another name ***"},
        // The DOS root is read and never written.
        {"\\OUT.SEC", "*** THE DOS ROOT IS READ-ONLY - enter another name ***"},
        {"c:out.sec", "*** THE DOS ROOT IS READ-ONLY - enter another name ***"},
    };
    for (const auto& c : cases) {
        Tanor t(c.name, "", {{"EVIRON", digit_test::eviron("\\TABLET.DEF")}});
        t.wait(c.message);
        t.wait(kFileQuestion);
        Terminal screen = t.screen();
        expect_at(screen, 20, 5, c.message, Terminal::kBlink);
        EXPECT_EQ(screen.line(5), "    " + kFileQuestion.substr(0, kFileQuestion.size() - 2)) << c.name;
        EXPECT_EQ(screen.bells(), 2) << c.name;
        // Another name is taken, and the message goes.
        t.s.type("GOOD.SEC\n");
        t.wait("ENTER TYPE ?  ");
        EXPECT_EQ(t.screen().line(20), "") << c.name;
        t.s.type("E\n");
        const auto r = t.s.finish();
        expect_user_end(t, r, c.name);
        EXPECT_EQ(r.files.size(), 2u) << c.name;
        EXPECT_EQ(r.files.at("EVIRON"), digit_test::eviron("\\TABLET.DEF")) << c.name;
        EXPECT_EQ(r.files.at("GOOD.SEC"), "") << c.name;
    }
}

TEST(FileQuestion, ANameLongerThanItsFieldIsRefusedWithAMarker) {
    const std::string name = std::string(40, 'A') + "B";
    Tanor t(name, "");
    t.wait("*** FILE NAME LONGER THAN 40 CHARACTERS re-enter ***");
    t.wait(kFileQuestion);
    const Terminal screen = t.screen();
    expect_at(screen, 20, 5, "*** FILE NAME LONGER THAN 40 CHARACTERS re-enter ***", Terminal::kBlink);
    expect_at(screen, 21, 5, name);
    EXPECT_EQ(screen.line(22), std::string(44, ' ') + "^");
    EXPECT_EQ(screen.line(5), "    " + kFileQuestion.substr(0, kFileQuestion.size() - 2));
    EXPECT_EQ(screen.line(6), "") << "the name as it ran on";
    // A name of 40 characters runs past the screen's edge as it is typed;
    // the screens after it stand where they belong.
    const std::string longest(40, 'C');
    t.s.type(longest + "\n");
    t.wait("ENTER TYPE ?  ");
    const Terminal type = t.screen();
    EXPECT_EQ(type.line(21), "");
    EXPECT_EQ(type.line(22), "");
    expect_at(type, 7, 5, "Cross section type: ", Terminal::kReverse);
    expect_at(type, 12, 8, "ENTER TYPE ?  ");
    t.s.type("E\n");
    const auto r = t.s.finish();
    EXPECT_EQ(r.files.count(longest), 1u);
    EXPECT_EQ(r.files.size(), 1u);
}

// ---- Every end of the run ----

TEST(Ends, TheEndOfTheKeyboardAtTheFileQuestion) {
    Tanor t("");
    const auto r = t.s.finish();
    expect_user_end(t, r, "no name");
    EXPECT_EQ(t.screen().bells(), 2);
    EXPECT_EQ(r.files.size(), 0u);
}

TEST(Ends, TheBackAndEndAnswersOfEveryQuestion) {
    // The questions in the order of a run, each answered with E, R or the
    // end of the keyboard in turn.
    const std::vector<std::string> questions = {
        "ENTER TYPE ?  ",
        "Distance between points in FEET/METERS ?  ",
        "What is the contour interval ?  ",
        kStationQuestion,
        "Enter ELEVATION of RIGHT point on X-SECT ?  ",
        "Enter ELEVATION of LEFT point on X-sect ? ",
        "CONTINUE input (Y/N) ?  ",
        "Start AGAIN from first point (Y/N) ?  ",
        "Do out want to start AGAIN (Y/N) ?  ",
    };
    const std::string endings[] = {"E", "r", ""};
    for (std::size_t q = 0; q < questions.size(); ++q) {
        const std::string& ending = endings[q % 3];
        const std::string what = questions[q] + "<- " + (ending.empty() ? "(end)" : ending);
        Tanor t("SECT.DAT", q == 0 ? "" : "2");
        const auto at = [&](const std::string& question) { return questions[q] == question; };
        const auto finish = [&] {
            t.wait(questions[q]);
            if (ending.empty()) {
                t.s.end_keyboard();
            } else {
                t.s.type(ending + "\n");
            }
            return t.s.finish();
        };
        testkit::RunResult r;
        if (q < 3) {
            if (q > 0) {
                t.wait("Digitize FIRST point on tablet");
                t.pick(kScaleFirst);
                t.wait("Digitize SECOND point on tablet ");
                t.pick(kScaleSecond);
            }
            if (q > 1) t.answer("Distance between points in FEET/METERS ?  ", "100");
            r = finish();
        } else {
            t.scale();
            if (q == 8) {
                ninety_nine_points(t);
                t.pick({5500, 5000}, 3);
                r = finish();
            } else if (q >= 6) {
                start_four_points(t, "100.31");
                t.end_section();
                if (at("Start AGAIN from first point (Y/N) ?  ")) t.answer("CONTINUE input (Y/N) ?  ", "N");
                r = finish();
            } else {
                if (q > 3) {
                    t.answer(kStationQuestion, "1234.5");
                    t.wait("Digitizer the CENTERLINE on the cross section ");
                    t.pick(kCentre);
                }
                if (q > 4) {
                    t.answer("Enter ELEVATION of RIGHT point on X-SECT ?  ", "100.3");
                    t.wait("Now DIGITIZE the point");
                    t.pick(kRight);
                }
                r = finish();
            }
        }
        expect_user_end(t, r, what);
        EXPECT_EQ(r.files.at("SECT.DAT"), "") << what;
    }
}

TEST(Ends, EverySignalEndsWithTheWrittenSectionsAndPutsTheTabletBack) {
    for (const auto& c : digit_test::kSignalEnds) {
        Tanor t;
        t.scale();
        four_points(t);
        // Half way through the next section.
        t.start("1300", {4000, 5000}, "50", {6000, 5000}, "50.2", {4500, 5000});
        t.point({5000, 5000}, 2);
        t.s.signal(c.signal);
        const auto r = t.s.finish();
        EXPECT_EQ(r.exit_status, c.status) << c.text;
        EXPECT_TRUE(r.output.ends_with(c.text)) << r.output;
        EXPECT_EQ(t.s.port(), kInit + kTerm) << c.text;
        EXPECT_TRUE(tabletsim::same_settings(t.s.line(), t.s.line_before())) << c.text;
        EXPECT_EQ(r.files.at("SECT.DAT"), kFourPoints) << c.text;
    }
}

}  // namespace
