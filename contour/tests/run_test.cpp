// CONTOUR end to end: the built program in a job folder with typed answers.
// Expected screens are written from the program's layouts; the picture file
// is taken apart with the tests' own reader.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "contour/tests/surfaces.h"
#include "contour/tests/testfiles.h"
#include "tools/testkit/testkit.h"

namespace {

using namespace ctest;

// ---- Screen texts ----
const std::string kIntro =
    "\n\n\n This program generates a contour map from \n"
    " information in a terrain model database and\n"
    " information in a map format file\n\n\n";
const std::string kAskModel = " Enter name of TERRAIN database ?  \n";
const std::string kAskFormat = " Enter name of FORMAT file ? \n";
const std::string kAskPlot = " Enter name of PLOT file ? \n";
const std::string kAskPoints = " Plot model points (Y/N) ? \n";
const std::string kWindowHead =
    "\n\n Enter the coordinates of the lower left\n"
    " corner of the window.  The coordinates must\n"
    " be mapping coordinates \n";
const std::string kAskX = " X coordinate ?  \n";
const std::string kAskY = " Y coordinate ?  \n";
const std::string kBearingHead = " Enter the bearing that is vertical on the map\n";
const std::string kAskDeg = " Degrees ? \n";
const std::string kAskMin = " Minutes ? \n";
const std::string kAskSec = " Seconds ? \n";
const std::string kAskDir = " Direction (NE, NW, SE, SW) ?  \n";
const std::string kAskScale = " Scale of map (ft/in) ?  \n";
// The phases the run announces, in order.
const std::string kGraphics = " Initializing graphics\n";
const std::string kDrawing =
    " Cutting contours\n Sorting contours\n Initializing annotation clipping \n Contour annotation\n"
    " Spot elevations\n Grid lines\n Contour interference clipping\n Drawing contours\n Sheet boundaries\n";
const std::string kPhases = kGraphics + kDrawing;
// The same when the model points are plotted.
const std::string kPhasesWithPoints =
    kGraphics +
    " Cutting contours\n Sorting contours\n Initializing annotation clipping \n Contour annotation\n"
    " Spot elevations\n Grid lines\n Contour interference clipping\n Drawing contours\n Plotting model points\n"
    " Sheet boundaries\n";
const std::string kNormalEnd = " CONTOUR - normal ending\nExecution terminated : NORMALLY\n";
const std::string kUserAbort = " CONTOUR - user requested abort\nExecution terminated : NORMALLY\n";
const std::string kWindowAbort = "\n\n\n \a\aUser requested abort\nExecution terminated : 0\n";
const std::string kBadEntry = " ***ERROR*** invalid entry - re-enter\a\a\n";

std::string menu(const std::string& name) {
    return " **WARNING**  file " + name + "\a exists\n\n          SELECT OPTION\n\n     1 - overwrite file\n"
           "     2 - select another name\n     3 - quit\n\n     SELECTION > \n";
}
// Every window question, in order, with nothing wrong.
const std::string kWindowQuestions =
    kWindowHead + kAskX + kAskY + kBearingHead + kAskDeg + kAskMin + kAskSec + kAskDir + kAskScale;

// ---- Running ----
std::string sample(const std::string& name) { return testkit::read_file(std::string(CONTOUR_SAMPLES) + "/" + name); }

std::map<std::string, std::string> hill_files() {
    return {{"HILL.HED", sample("HILL.HED")}, {"HILL.PNT", sample("HILL.PNT")}, {"HILL.TRI", sample("HILL.TRI")},
            {"HILL.FMT", sample("HILL.FMT")}};
}

testkit::RunSpec contour_spec(const std::map<std::string, std::string>& files, const std::string& input) {
    testkit::RunSpec spec;
    spec.program = "contour";
    spec.files = files;
    spec.input = input;
    spec.env["SOURCE_DATE_EPOCH"] = "0";
    return spec;
}

testkit::RunResult contour_run(const std::map<std::string, std::string>& files, const std::string& input) {
    return testkit::run(contour_spec(files, input));
}

// The screen after the banner: the banner is the message service's, and is
// only checked for the program's title.
std::string after_banner(const testkit::RunResult& r) {
    EXPECT_NE(r.output.find("       CONTOUR - version 1.21\n"), std::string::npos) << r.output;
    std::size_t at = r.output.find(kIntro);
    EXPECT_NE(at, std::string::npos) << r.output;
    return at == std::string::npos ? r.output : r.output.substr(at + kIntro.size());
}

// Answers up to the map window for the sample hill, a new picture file.
const std::string kHillAnswers = "HILL\nHILL.FMT\nHILL.PIC\nN\n";
const std::string kHillQuestions = kAskModel + kAskFormat + kAskPlot + kAskPoints;

// The names of the files the run left in its folder, in order.
std::vector<std::string> file_names(const testkit::RunResult& r) {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : r.files) names.push_back(name);
    return names;
}

// ---- The picture file ----
const PictureItem* last_of(const Picture& pic, int command) {
    const PictureItem* found = nullptr;
    for (const PictureItem& i : pic.items)
        if (i.command == command) found = &i;
    return found;
}
int count_of(const Picture& pic, int command) {
    int n = 0;
    for (const PictureItem& i : pic.items) n += i.command == command;
    return n;
}
// A value in normalised device units as the writer stores it.
int word(double v) { return static_cast<int>(std::trunc(v * 32767.0)); }

void expect_near_words(const std::vector<int>& got, const std::vector<int>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1) << "parameter " << i;
}

// The layout of every picture this program writes: the opening and the
// device defaults, the extents, one picture begun at a record boundary and
// ended, the end of the file.
void expect_picture_shape(const Picture& pic) {
    EXPECT_TRUE(pic.framing_ok);
    ASSERT_GE(pic.records, 2);
    EXPECT_EQ(pic.record_first_word[0], 0x8001);
    EXPECT_EQ(pic.record_first_word[1], 0x9001);
    ASSERT_GE(pic.items.size(), 5u);
    EXPECT_EQ(pic.items[0].command, 0x8001);
    EXPECT_EQ(pic.items[0].params, std::vector<int>{1});
    EXPECT_EQ(pic.items[1].command, 0xA000);
    EXPECT_EQ(pic.items[2].command, 0xC101);
    EXPECT_EQ(pic.items[2].params, std::vector<int>{7});
    EXPECT_EQ(pic.items[3].command, 0xC301);
    EXPECT_EQ(pic.items[3].params, std::vector<int>{0});
    EXPECT_EQ(pic.items[4].command, 0xC802);
    EXPECT_EQ(pic.items[4].params, (std::vector<int>{0, 0}));
    EXPECT_EQ(count_of(pic, 0x8203), 1);
    EXPECT_EQ(count_of(pic, 0x9001), 1);
    ASSERT_NE(last_of(pic, 0x9001), nullptr);
    EXPECT_EQ(last_of(pic, 0x9001)->params, std::vector<int>{1});
    EXPECT_EQ(pic.items[pic.items.size() - 2].command, 0x9100);
    EXPECT_EQ(pic.items.back().command, 0x8100);
}

// ---- End of input at each question ----
struct EndCase {
    const char* question;
    std::string input;
    bool picture_exists;
    std::string screen;  // after the banner and the introduction
    int status;
};

TEST(ContourRun, EndOfInputAtEachQuestion) {
    const std::string to_window = kHillQuestions + kWindowHead;
    const EndCase cases[] = {
        {"terrain model", "", false, kAskModel + kUserAbort, 0},
        {"format file", "HILL\n", false, kAskModel + kAskFormat + kUserAbort, 0},
        {"picture file", "HILL\nHILL.FMT\n", false, kAskModel + kAskFormat + kAskPlot + kUserAbort, 0},
        {"overwrite menu", "HILL\nHILL.FMT\nHILL.PIC\n", true,
         kAskModel + kAskFormat + kAskPlot + menu("HILL.PIC") + kUserAbort, 0},
        {"model points", "HILL\nHILL.FMT\nHILL.PIC\n", false, kHillQuestions + kUserAbort, 0},
        {"X coordinate", kHillAnswers, false, to_window + kAskX + kWindowAbort, 1},
        {"Y coordinate", kHillAnswers + "10000\n", false, to_window + kAskX + kAskY + kWindowAbort, 1},
        {"degrees", kHillAnswers + "10000\n20000\n", false,
         to_window + kAskX + kAskY + kBearingHead + kAskDeg + kWindowAbort, 1},
        {"minutes", kHillAnswers + "10000\n20000\n0\n", false,
         to_window + kAskX + kAskY + kBearingHead + kAskDeg + kAskMin + kWindowAbort, 1},
        {"seconds", kHillAnswers + "10000\n20000\n0\n0\n", false,
         to_window + kAskX + kAskY + kBearingHead + kAskDeg + kAskMin + kAskSec + kWindowAbort, 1},
        {"direction", kHillAnswers + "10000\n20000\n0\n0\n0\n", false,
         to_window + kAskX + kAskY + kBearingHead + kAskDeg + kAskMin + kAskSec + kAskDir + kWindowAbort, 1},
        {"scale", kHillAnswers + "10000\n20000\n0\n0\n0\nNE\n", false, kHillQuestions + kWindowQuestions + kWindowAbort,
         1},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.question);
        auto files = hill_files();
        if (c.picture_exists) files["HILL.PIC"] = "an older picture";
        testkit::RunResult r = contour_run(files, c.input);
        EXPECT_EQ(after_banner(r), c.screen);
        EXPECT_EQ(r.exit_status, c.status);
        EXPECT_FALSE(r.timed_out);
        if (c.picture_exists) {
            EXPECT_EQ(r.files["HILL.PIC"], "an older picture");
        }
    }
}

// ---- The existing-file menu ----
struct MenuCase {
    const char* what;
    std::string answers;  // from the picture question on
    std::string screen;   // from the picture question on
    std::string old_picture_after;  // "" when the old file is replaced
    const char* new_picture;        // a file that must hold a picture, or nullptr
};

TEST(ContourRun, ExistingPictureFileMenu) {
    const std::string rest = "N\n10000\n20000\n0\n0\n0\nNE\n10\n";
    const std::string ending = kAskPoints + kWindowQuestions + kPhases + kNormalEnd;
    const std::string bad = " ***ERROR*** invalid response\a\n";
    const MenuCase cases[] = {
        {"1 overwrites", "OLD.PIC\n1\n" + rest, kAskPlot + menu("OLD.PIC") + ending, "", "OLD.PIC"},
        {"2 asks for another name", "OLD.PIC\n2\nNEW.PIC\n" + rest,
         kAskPlot + menu("OLD.PIC") + kAskPlot + ending, "old", "NEW.PIC"},
        {"4 and a letter show the menu again", "OLD.PIC\n4\nx\n0\n1\n" + rest,
         kAskPlot + menu("OLD.PIC") + bad + menu("OLD.PIC") + bad + menu("OLD.PIC") + bad + menu("OLD.PIC") + ending,
         "", "OLD.PIC"},
        {"3 quits", "OLD.PIC\n3\n", kAskPlot + menu("OLD.PIC") + kUserAbort, "old", nullptr},
        {"the name is found whatever its case", "old.pic\n2\nNEW.PIC\n" + rest,
         kAskPlot + menu("old.pic") + kAskPlot + ending, "old", "NEW.PIC"},
    };
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto files = hill_files();
        files["OLD.PIC"] = "old";
        testkit::RunResult r = contour_run(files, "HILL\nHILL.FMT\n" + c.answers);
        EXPECT_EQ(after_banner(r), kAskModel + kAskFormat + c.screen);
        if (c.old_picture_after.empty()) {
            EXPECT_NE(r.files["OLD.PIC"], "old");
        } else {
            EXPECT_EQ(r.files["OLD.PIC"], c.old_picture_after);
        }
        if (c.new_picture) {
            Picture pic = read_picture(r.files[c.new_picture]);
            EXPECT_TRUE(pic.framing_ok);
            EXPECT_GE(pic.records, 2);
        }
        EXPECT_EQ(r.exit_status, 0);
    }
}

// ---- Names of files the run uses ----
// A picture may not be created over a file the run reads or writes, whatever
// the case of the typed name: the model's files, the format file, the fixed
// files of the run and the files it creates for itself.
TEST(ContourRun, PictureNamedLikeAFileOfTheRunIsRefused) {
    const std::string rest = "N\n10000\n20000\n0\n0\n0\nNE\n10\n";
    for (const char* name : {"SCRATCH.PNT", "scratch.pnt", "HILL.PNT", "hill.tri", "Hill.Hed", "HILL.FMT", "header",
                             "LNKLST", "SORTER", "CONHED", "conpnt", "ANNCLP", "ERRMSG.$CT", "FONT.$DB", "EVIRON"}) {
        SCOPED_TRACE(name);
        auto files = hill_files();
        files["SCRATCH.PNT"] = "a picture of the last run";
        testkit::RunResult r = contour_run(files, "HILL\nHILL.FMT\n" + std::string(name) + "\nOK.PIC\n" + rest);
        EXPECT_EQ(after_banner(r), kAskModel + kAskFormat + kAskPlot + " ***ERROR*** " + name +
                                       " is a file this run reads or writes\a\n" + kAskPlot + kAskPoints +
                                       kWindowQuestions + kPhases + kNormalEnd);
        EXPECT_EQ(r.exit_status, 0);
        for (const char* input : {"HILL.HED", "HILL.PNT", "HILL.TRI", "HILL.FMT"}) EXPECT_EQ(r.files[input], files[input]);
        expect_picture_shape(read_picture(r.files["OK.PIC"]));
    }
}

// The DOS root holds the suite's fonts, tables and messages: a picture is
// never made there, and the name is asked again.
TEST(ContourRun, PictureNamedInTheDosRootIsRefused) {
    const std::string rest = "N\n10000\n20000\n0\n0\n0\nNE\n10\n";
    for (const char* name : {"\\MAP.PIC", "C:MAP.PIC", "c:\\maps\\map.pic"}) {
        SCOPED_TRACE(name);
        testkit::RunResult r = contour_run(hill_files(), "HILL\nHILL.FMT\n" + std::string(name) + "\nOK.PIC\n" + rest);
        EXPECT_EQ(after_banner(r), kAskModel + kAskFormat + kAskPlot + " ***ERROR*** " + name +
                                       " is in the DOS root, which is read-only\a\n" + kAskPlot + kAskPoints +
                                       kWindowQuestions + kPhases + kNormalEnd);
        EXPECT_EQ(r.exit_status, 0);
        expect_picture_shape(read_picture(r.files["OK.PIC"]));
    }
}

// A model or a format file that has the name of a file the run creates would
// be destroyed by it: it is refused and asked for again.
TEST(ContourRun, InputsNamedLikeFilesTheRunCreatesAreRefused) {
    struct Case {
        const char* what;
        std::string point_file, triangle_file, model, format;
        std::string refusal;
        bool at_model;
    };
    const Case cases[] = {
        {"point file", "scratch.pnt", "T.TRI", "T", "", " ***ERROR*** point file scratch.pnt has the name of a file this run creates\n", true},
        {"triangle file", "T.PNT", "HEADER", "T", "", " ***ERROR*** triangle file HEADER has the name of a file this run creates\n", true},
        {"format file", "T.PNT", "T.TRI", "T", "SCRATCH.PNT", " ***ERROR*** format file SCRATCH.PNT has the name of a file this run creates\n", false},
        {"format file in another case", "T.PNT", "T.TRI", "T", "conhed", " ***ERROR*** format file conhed has the name of a file this run creates\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Model m = square_model();
        m.point_file = c.point_file;
        m.triangle_file = c.triangle_file;
        std::map<std::string, std::string> files = hill_files();
        files["T.HED"] = header_file(m);
        files[c.point_file] = point_file(m);
        files[c.triangle_file] = triangle_file(m);
        if (!c.format.empty()) files[c.format] = sample("HILL.FMT");
        const std::string input = c.at_model ? "T\n" : "T\n" + c.format + "\n";
        testkit::RunResult r = contour_run(files, input);
        const std::string asked = c.at_model ? kAskModel : kAskModel + kAskFormat;
        const std::string again = c.at_model ? kAskModel : kAskFormat;
        EXPECT_EQ(after_banner(r), asked + c.refusal + again + kUserAbort);
        EXPECT_EQ(r.exit_status, 0);
    }
}

// ---- Answers that are asked again ----

// Window answers that are asked again, then a map drawn on the sample hill:
// the answers from X to the scale, and the window questions with their
// complaints.
struct WindowCase {
    const char* what;
    std::string window;
    std::string screen;
};
const std::string kBearingQuestions = kBearingHead + kAskDeg + kAskMin + kAskSec + kAskDir;

void expect_window_asked_again(const std::vector<WindowCase>& cases) {
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.what);
        testkit::RunResult r = contour_run(hill_files(), kHillAnswers + c.window);
        EXPECT_EQ(after_banner(r), kHillQuestions + c.screen + kPhases + kNormalEnd);
        EXPECT_EQ(r.exit_status, 0);
        expect_picture_shape(read_picture(r.files["HILL.PIC"]));
    }
}

TEST(ContourRun, BadAnswersAreAskedAgain) {
    const std::string input = "HILL\nHILL.FMT\nHILL.PIC\n"
                              "q\nyes\n"                 // model points: "yes" counts by its "y"
                              "east\n10000\n20000\n"     // X: not a number
                              "0\nten\n0\n0\n"           // minutes: not a number
                              "Ne\nXX\nn\nnE\nne\n"      // directions
                              "0\n-10\nx\n10\n";         // scale
    testkit::RunResult r = contour_run(hill_files(), input);
    const std::string dir_error = "\a\a\n";
    const std::string expected =
        kAskModel + kAskFormat + kAskPlot + kAskPoints + " ***ERROR*** invalid response\n" + kAskPoints +
        kWindowHead + kAskX + kBadEntry + kAskX + kAskY + kBearingHead + kAskDeg + kAskMin + kBadEntry + kAskMin +
        kAskSec + kAskDir + " ***ERROR*** Ne is an invalid direction" + dir_error + kAskDir +
        " ***ERROR*** XX is an invalid direction" + dir_error + kAskDir + " ***ERROR*** n  is an invalid direction" +
        dir_error + kAskDir + " ***ERROR*** nE is an invalid direction" + dir_error + kAskDir + kAskScale +
        " ***ERROR*** scale must be greater than zero\a\a\n" + kAskScale +
        " ***ERROR*** scale must be greater than zero\a\a\n" + kAskScale + kBadEntry + kAskScale +
        kPhasesWithPoints + kNormalEnd;
    EXPECT_EQ(after_banner(r), expected);
    EXPECT_EQ(r.exit_status, 0);
}

// A question that asks for one number takes an answer with nothing but
// blanks after its value; "10,000" is never read as 10, nor "10000 20000"
// as 10000.
TEST(ContourRun, AnswersWithMoreThanTheirNumberAreAskedAgain) {
    const std::string bearing = kBearingQuestions;
    expect_window_asked_again({
        {"X with a thousands comma", "10,000\n10000\n20000\n0\n0\n0\nNE\n10\n",
         kWindowHead + kAskX + kBadEntry + kAskX + kAskY + bearing + kAskScale},
        {"Y with a second value", "10000\n20000 30000\n20000\n0\n0\n0\nNE\n10\n",
         kWindowHead + kAskX + kAskY + kBadEntry + kAskY + bearing + kAskScale},
        {"degrees with minutes on the line", "10000\n20000\n0 30\n0\n0\n0\nNE\n10\n",
         kWindowHead + kAskX + kAskY + kBearingHead + kAskDeg + kBadEntry + kAskDeg + kAskMin + kAskSec + kAskDir +
             kAskScale},
        {"scale with its unit", "10000\n20000\n0\n0\n0\nNE\n10 ft/in\n10/\n10   \n",
         kWindowHead + kAskX + kAskY + bearing + kAskScale + kBadEntry + kAskScale + kBadEntry + kAskScale},
    });
    // The existing-file menu: "1 2" is no selection.
    auto files = hill_files();
    files["OLD.PIC"] = "old";
    testkit::RunResult r = contour_run(files, "HILL\nHILL.FMT\nOLD.PIC\n1 2\n3\n");
    EXPECT_EQ(after_banner(r), kAskModel + kAskFormat + kAskPlot + menu("OLD.PIC") + " ***ERROR*** invalid response\a\n" +
                                   menu("OLD.PIC") + kUserAbort);
    EXPECT_EQ(r.files["OLD.PIC"], "old");
}

// ---- A whole run on the sample hill ----
TEST(ContourRun, SampleHillEndsNormallyWithItsPictureAndScratchCopy) {
    testkit::RunResult r = contour_run(hill_files(), kHillAnswers + "10000\n20000\n0\n0\n0\nNE\n10\n");
    EXPECT_EQ(after_banner(r), kHillQuestions + kWindowQuestions + kPhases + kNormalEnd);
    EXPECT_EQ(r.exit_status, 0);
    // The model is untouched; the copy of its points has no elevation within
    // 0.01 of a 2-foot level, so it is the point file itself.
    EXPECT_EQ(r.files["HILL.PNT"], sample("HILL.PNT"));
    EXPECT_EQ(r.files["SCRATCH.PNT"], sample("HILL.PNT"));
    // No work file is left behind.
    EXPECT_EQ(file_names(r), (std::vector<std::string>{"HILL.FMT", "HILL.HED", "HILL.PIC", "HILL.PNT", "HILL.TRI",
                                                "SCRATCH.PNT"}));
}

// ---- Files that cannot be written ----

// Under a file-size limit of 1024 bytes the first 728-byte picture record
// fits and the second does not: the run ends naming record 2 of the picture
// file, never "normal ending", and the bytes written stay on disk.
TEST(ContourRun, APictureFileThatCannotBeWrittenEndsTheRunNamingItsRecord) {
    const std::string answers = kHillAnswers + "10000\n20000\n0\n0\n0\nNE\n10\n";
    testkit::RunResult whole = contour_run(hill_files(), answers);
    ASSERT_EQ(whole.exit_status, 0);
    const std::string picture = whole.files["HILL.PIC"];
    ASSERT_GT(picture.size(), 2u * 728u);

    testkit::RunSpec spec = contour_spec(hill_files(), answers);
    spec.file_size_limit = 1024;
    testkit::RunResult r = testkit::run(spec);
    EXPECT_EQ(after_banner(r), kHillQuestions + kWindowQuestions + kPhases +
                                   "Execution terminated : ***ERROR*** picture file HILL.PIC record " +
                                   std::to_string(1024 / 728 + 1) + " cannot be written: write error (" +
                                   std::strerror(EFBIG) + ")\n");
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.files["HILL.PIC"], picture.substr(0, 1024));
    EXPECT_EQ(r.files["SCRATCH.PNT"], sample("HILL.PNT"));
}

// A screen that takes nothing: the run ends at once, its message on
// standard error.
TEST(ContourRun, AScreenThatCannotBeWrittenEndsTheRun) {
    testkit::RunSpec spec = contour_spec(hill_files(), kHillAnswers + "10000\n20000\n0\n0\n0\nNE\n10\n");
    spec.output_path = "/dev/full";
    testkit::RunResult r = testkit::run(spec);
    EXPECT_EQ(r.errors, std::string("Execution terminated : ***ERROR*** CON record 1 cannot be written: write error (") +
                            std::strerror(ENOSPC) + ")\n");
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.files.count("HILL.PIC"), 0u);
}

// ---- Maps and sheets ----
struct MapCase {
    const char* what;
    std::string window;  // answers from X to the scale
    bool turned;
    double view_up;      // radians: the direction on the device that the ground's +Y (north) takes
};

// The character up vector that the kernel hands on whenever it makes a view
// current is (0, 1, 0) in ground units: the last one written shows where
// north points on the device for the map's view.
TEST(ContourRun, NorthUpAndTurnedMaps) {
    const MapCase cases[] = {
        // Up angle 90 degrees: north up.
        {"north up", "10000\n20000\n0\n0\n0\nNE\n10\n", false, 90 * 0.0174533},
        // SW 90: up angle 180, the map's up points west, north to the right.
        {"west up", "10200\n20000\n90\n0\n0\nSW\n10\n", false, 180 * 0.0174533},
        // SE 0: up angle 270, south up.
        {"south up", "10200\n20200\n0\n0\n0\nse\n10\n", false, 270 * 0.0174533},
        // NE 30: up angle 60.
        {"bearing N 30 E", "10000\n20000\n30\n0\n0\nNE\n10\n", false, 60 * 0.0174533},
        // A turned sheet: a further quarter turn on the device.
        {"north up on a turned sheet", "10000\n20000\n0\n0\n0\nNE\n10\n", true, 90 * 0.0174533 + 1.570596},
    };
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto files = hill_files();
        std::string blocks = format_blocks(17.0f, 11.0f, c.turned);
        files["HILL.FMT"] = format_file(blocks);
        testkit::RunResult r = contour_run(files, kHillAnswers + c.window);
        EXPECT_EQ(after_banner(r), kHillQuestions + kWindowQuestions + kPhases + kNormalEnd);
        Picture pic = read_picture(r.files["HILL.PIC"]);
        expect_picture_shape(pic);
        // Extents: the sheet's share of the 166 cm device, as the sheet lies
        // on it: a turned 17 by 11 sheet covers 11 across and 17 up.
        const double device = 166.0 / 2.54;
        const double across = c.turned ? 11 : 17, up = c.turned ? 17 : 11;
        ASSERT_NE(last_of(pic, 0x8203), nullptr);
        expect_near_words(last_of(pic, 0x8203)->params, {word(across / device), word(up / device), 0});
        // The view turns the map's up direction (angle a) onto the device's
        // +Y, so the ground's north lands at angle pi/2 - (a - pi/2) = pi - a.
        const double a = c.view_up;
        ASSERT_NE(last_of(pic, 0xB403), nullptr);
        expect_near_words(last_of(pic, 0xB403)->params, {word(-std::cos(a)), word(std::sin(a)), 0});
        EXPECT_EQ(r.exit_status, 0);
    }
}

TEST(ContourRun, SheetLargerThanTheDeviceIsScaledDown) {
    struct Case {
        float w, h;
        bool turned;
        double ex, ey;  // the reduced extents: the sheet's proportions, the longer side filling the device
    };
    const Case cases[] = {{100.0f, 50.0f, false, 1.0, 0.5},
                          {40.0f, 80.0f, false, 0.5, 1.0},
                          {70.0f, 30.0f, false, 1.0, 30.0 / 70.0},
                          // turned: the width runs up the device
                          {70.0f, 30.0f, true, 30.0 / 70.0, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " by " << c.h << (c.turned ? " turned" : ""));
        auto files = hill_files();
        files["HILL.FMT"] = format_file(format_blocks(c.w, c.h, c.turned));
        testkit::RunResult r = contour_run(files, kHillAnswers + "10000\n20000\n0\n0\n0\nNE\n10\n");
        EXPECT_EQ(after_banner(r), kHillQuestions + kWindowQuestions + kGraphics +
                                       " **WARNING** sheet larger than the plotting device - map scaled down\n"
                                       " **REPORTED BY** GRFNIT\n" +
                                       kDrawing + kNormalEnd);
        Picture pic = read_picture(r.files["HILL.PIC"]);
        expect_picture_shape(pic);
        ASSERT_NE(last_of(pic, 0x8203), nullptr);
        expect_near_words(last_of(pic, 0x8203)->params, {word(c.ex), word(c.ey), 0});
        EXPECT_EQ(r.exit_status, 0);
    }
}

TEST(ContourRun, PictureFileThatCannotBeCreatedEndsTheRun) {
    auto files = hill_files();
    files["PLOTS/keep"] = "";  // PLOTS is a folder
    testkit::RunResult r = contour_run(files, "HILL\nHILL.FMT\nPLOTS\nN\n10000\n20000\n0\n0\n0\nNE\n10\n");
    EXPECT_EQ(after_banner(r), kHillQuestions + kWindowQuestions + kGraphics +
                                   " ***ERROR*** could not create plot file PLOTS\nExecution terminated : 0\n");
    EXPECT_NE(r.exit_status, 0);
}

// A corner whose offset from the model's origin is no 32-bit number, and
// scales at which the map window cannot be drawn from the corner given (the
// frame lost in the last bits of a far corner, or a corner that is no
// number), are asked for again.
TEST(ContourRun, CornersAndScalesThatCannotBeUsedAreAskedAgain) {
    const std::string cannot = " ***ERROR*** the map window cannot be drawn at this scale\a\a\n";
    const std::string bearing = kBearingQuestions;
    expect_window_asked_again({
        {"X far beyond 32 bits", "1e300\n10000\n20000\n0\n0\n0\nNE\n10\n",
         kWindowHead + kAskX + kBadEntry + kAskX + kAskY + bearing + kAskScale},
        {"Y far beyond 32 bits", "10000\n-4e38\n20000\n0\n0\n0\nNE\n10\n",
         kWindowHead + kAskX + kAskY + kBadEntry + kAskY + bearing + kAskScale},
        {"a scale whose window is no number", "10000\n20000\n0\n0\n0\nNE\n1e38\n10\n",
         kWindowHead + kAskX + kAskY + bearing + kAskScale + cannot + kAskScale},
        {"a far corner needs a larger scale", "1e30\n20000\n0\n0\n0\nNE\n10\n1e28\n",
         kWindowHead + kAskX + kAskY + bearing + kAskScale + cannot + kAskScale},
    });
}

// ---- Corrupt models and format files ----
struct ModelCase {
    const char* what;
    std::function<void(std::map<std::string, std::string>&)> make;  // files T.HED, T.PNT, T.TRI
    std::string refusal;  // the lines shown before the question comes again
};

std::map<std::string, std::string> square_files() {
    Model m = square_model();
    return {{"T.HED", header_file(m)}, {"T.PNT", point_file(m)}, {"T.TRI", triangle_file(m)}};
}
void set_header(std::map<std::string, std::string>& f, const std::function<void(Model&)>& change) {
    Model m = square_model();
    change(m);
    f["T.HED"] = header_file(m);
    f["T.PNT"] = point_file(m);
    f["T.TRI"] = triangle_file(m);
}

TEST(ContourRun, CorruptModelsAreRefused) {
    const std::string header_bad =
        " ***ERROR*** could not open or read terrain header file T.HED\n **REPORTED BY** GETMHF\n";
    const std::string points_bad = " ***ERROR*** could not open or read point file T.PNT\n **REPORTED BY** OPNDTM\n";
    const std::string triangles_bad =
        " ***ERROR*** could not open or read triangle file T.TRI\n **REPORTED BY** OPNDTM\n";
    using Files = std::map<std::string, std::string>;
    const Model sq = square_model();
    const ModelCase cases[] = {
        {"no header file", [](Files& f) { f.erase("T.HED"); }, header_bad},
        {"header record 1 short", [&](Files& f) { f["T.HED"] = framed(header_names(sq).substr(0, 79)) + framed(header_values(sq)); },
         header_bad},
        {"header record 2 short", [&](Files& f) { f["T.HED"] = framed(header_names(sq)) + framed(header_values(sq).substr(0, 37)); },
         header_bad},
        {"length words disagree", [](Files& f) { f["T.HED"][84] = 0x57; }, header_bad},
        {"length word past the end", [](Files& f) { f["T.HED"][3] = 0x10; }, header_bad},
        {"file ends inside record 2", [](Files& f) { f["T.HED"].resize(f["T.HED"].size() - 6); }, header_bad},
        {"one record only", [&](Files& f) { f["T.HED"] = framed(header_names(sq)); }, header_bad},
        {"empty header file", [](Files& f) { f["T.HED"] = ""; }, header_bad},
        {"negative count", [](Files& f) { set_header(f, [](Model& m) { m.ntriangles = -2; }); },
         " ***ERROR*** the header gives      4 points and     -2 triangles\n" + header_bad},
        {"origin NaN", [](Files& f) { set_header(f, [](Model& m) { m.x0 = NAN; }); },
         " ***ERROR*** origin X0 of the header is not a finite number\n" + header_bad},
        {"origin infinite", [](Files& f) { set_header(f, [](Model& m) { m.y0 = -INFINITY; }); },
         " ***ERROR*** origin Y0 of the header is not a finite number\n" + header_bad},
        {"origin Z0 infinite", [](Files& f) { set_header(f, [](Model& m) { m.z0 = INFINITY; }); },
         " ***ERROR*** origin Z0 of the header is not a finite number\n" + header_bad},
        {"highest elevation NaN", [](Files& f) { set_header(f, [](Model& m) { m.zmax = NAN; }); },
         " ***ERROR*** highest elevation of the header is not a finite number\n" + header_bad},
        {"no point file", [](Files& f) { f.erase("T.PNT"); }, points_bad},
        {"no triangle file", [](Files& f) { f.erase("T.TRI"); }, triangles_bad},
        {"points counted past the end", [](Files& f) { set_header(f, [](Model& m) { m.npoints = 5; }); },
         " ***ERROR*** the point file holds no record for point     5\n" + points_bad},
        {"triangles counted past the end", [](Files& f) { set_header(f, [](Model& m) { m.ntriangles = 3; }); },
         " ***ERROR*** the triangle file holds no record for triangle     3\n" + triangles_bad},
        {"point file ends inside a record", [](Files& f) { f["T.PNT"].resize(56); },
         " ***ERROR*** the point file holds no record for point     4\n" + points_bad},
        {"vertex past the points", [](Files& f) { set_header(f, [](Model& m) { m.triangles[1].v3 = 5; }); },
         " ***ERROR*** triangle     2 names point     5, not one of the     4 points\n" + triangles_bad},
        {"vertex 0", [](Files& f) { set_header(f, [](Model& m) { m.triangles[0].v1 = 0; }); },
         " ***ERROR*** triangle     1 names point     0, not one of the     4 points\n" + triangles_bad},
        {"neighbour past the triangles", [](Files& f) { set_header(f, [](Model& m) { m.triangles[0].n1 = 3; }); },
         " ***ERROR*** triangle     1 names neighbour     3, not one of the     2 triangles\n" + triangles_bad},
        {"negative neighbour", [](Files& f) { set_header(f, [](Model& m) { m.triangles[1].n2 = -1; }); },
         " ***ERROR*** triangle     2 names neighbour    -1, not one of the     2 triangles\n" + triangles_bad},
        {"point's triangle past the triangles", [](Files& f) { set_header(f, [](Model& m) { m.points[2].triangle = 3; }); },
         " ***ERROR*** point     3 names triangle     3, not one of the     2 triangles\n" + points_bad},
        {"spot candidate without a triangle",
         [](Files& f) { set_header(f, [](Model& m) { m.points[0].flag = 0; m.points[0].triangle = 0; }); },
         " ***ERROR*** point     1 names triangle     0, not one of the     2 triangles\n" + points_bad},
    };
    for (const ModelCase& c : cases) {
        SCOPED_TRACE(c.what);
        Files files = square_files();
        c.make(files);
        testkit::RunResult r = contour_run(files, "T\n");
        EXPECT_EQ(after_banner(r), kAskModel + c.refusal + kAskModel + kUserAbort);
        EXPECT_EQ(r.exit_status, 0);
    }
}

// A model large enough to be checked in parts on worker threads: of
// several faults in different parts, the one in the earliest record is
// named, triangles before points, as when the records are read in turn.
TEST(ContourRun, TheFirstFaultOfALargeModelIsNamed) {
    using Files = std::map<std::string, std::string>;
    Surface s;
    s.nx = s.ny = 80;  // 12,482 triangles, 6,400 points
    s.f = [](double x, double y) { return 100.0 + 0.01 * x + 0.02 * y; };
    const std::string triangles_bad =
        " ***ERROR*** could not open or read triangle file T.TRI\n **REPORTED BY** OPNDTM\n";
    const std::string points_bad = " ***ERROR*** could not open or read point file T.PNT\n **REPORTED BY** OPNDTM\n";
    const struct {
        const char* what;
        std::function<void(Model&)> change;
        std::string refusal;
    } cases[] = {
        {"vertex in the last part, neighbour in the middle",
         [](Model& m) {
             m.triangles[12000].v2 = 9999;
             m.triangles[7000].n3 = 20000;
         },
         " ***ERROR*** triangle  7001 names neighbour 20000, not one of the 12482 triangles\n" + triangles_bad},
        {"faults in the first and the last records",
         [](Model& m) {
             m.triangles[12481].v1 = 0;
             m.triangles[0].v3 = -4;
         },
         " ***ERROR*** triangle     1 names point    -4, not one of the  6400 points\n" + triangles_bad},
        {"points: the earlier of two parts",
         [](Model& m) {
             m.points[6000].triangle = 12483;
             m.points[3500].triangle = -1;
         },
         " ***ERROR*** point  3501 names triangle    -1, not one of the 12482 triangles\n" + points_bad},
        {"a triangle fault before a point fault",
         [](Model& m) {
             m.points[10].triangle = 99999;
             m.triangles[12480].n1 = -7;
         },
         " ***ERROR*** triangle 12481 names neighbour    -7, not one of the 12482 triangles\n" + triangles_bad},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Model m = grid_model(s);
        c.change(m);
        Files files{{"T.HED", header_file(m)}, {"T.PNT", point_file(m)}, {"T.TRI", triangle_file(m)}};
        testkit::RunResult r = contour_run(files, "T\n");
        EXPECT_EQ(after_banner(r), kAskModel + c.refusal + kAskModel + kUserAbort);
    }
}

TEST(ContourRun, GoodSmallModelIsAccepted) {
    testkit::RunResult r = contour_run(square_files(), "T\n");
    EXPECT_EQ(after_banner(r), kAskModel + kAskFormat + kUserAbort);
}

TEST(ContourRun, ModelWithoutPointsRunsToTheEnd) {
    Model m;
    auto files = hill_files();
    files["E.HED"] = header_file(m);
    files["T.PNT"] = "";
    files["T.TRI"] = "";
    testkit::RunResult r = contour_run(files, "E\nHILL.FMT\nE.PIC\nY\n0\n0\n0\n0\n0\nNE\n10\n");
    EXPECT_EQ(after_banner(r), kHillQuestions + kWindowQuestions + kPhasesWithPoints + kNormalEnd);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.files.count("SCRATCH.PNT"), 1u);
    EXPECT_EQ(r.files["SCRATCH.PNT"], "");
    expect_picture_shape(read_picture(r.files["E.PIC"]));
}

TEST(ContourRun, HeaderNameGoesThroughTheLogicalNames) {
    // No TOWN.HED in the folder: the job's logical-name file maps the name.
    auto files = square_files();
    files["EVIRON"] = "TOWN.HED=T.HED\n";
    testkit::RunResult r = contour_run(files, "town\n");
    EXPECT_EQ(after_banner(r), kAskModel + kAskFormat + kUserAbort);
    // Without the entry the name is TOWN.HED itself, which is not there; the
    // message names the header as the model name and ".HED" make it.
    files["EVIRON"] = "OTHER=T.HED\n";
    r = contour_run(files, "town\n");
    EXPECT_EQ(after_banner(r),
              kAskModel + " ***ERROR*** could not open or read terrain header file town.HED\n **REPORTED BY** GETMHF\n" +
                  kAskModel + kUserAbort);
}

struct FormatCase {
    const char* what;
    std::function<std::string()> file;  // the file's bytes
    bool present;                        // false: there is no such file
    std::string refusal;
};

TEST(ContourRun, CorruptFormatFilesAreRefused) {
    const std::string invalid = " ***ERROR*** invalid format file BAD.FMT\n";
    auto with = [](std::size_t off, float v, std::size_t switch_at = 0) {
        std::string b = format_blocks();
        putf(b, off, v);
        if (switch_at) putl(b, switch_at, true);
        return format_file(b);
    };
    auto zero_message = [](const std::string& what) {
        return " ***ERROR*** " + what + " must be greater than zero in format file BAD.FMT\n";
    };
    const std::string too_small =
        " ***ERROR*** contour interval too small for the elevations of the model in format file BAD.FMT\n";
    auto not_finite = [](const std::string& what) {
        return " ***ERROR*** " + what + " is not a finite number in format file BAD.FMT\n";
    };
    const FormatCase cases[] = {
        {"missing", [] { return std::string(); }, false, " ***ERROR*** format file not found BAD.FMT\n"},
        {"version 769", [] { return format_file(format_blocks(), 769); }, true, invalid},
        {"record 1 short", [] { return framed(format_head(770).substr(0, 2)) + framed(format_blocks()); }, true, invalid},
        {"record 2 short", [] { return framed(format_head(770)) + framed(format_blocks().substr(0, 219)); }, true,
         invalid},
        {"length words disagree",
         [] {
             std::string f = format_file(format_blocks());
             f[f.size() - 1] = 0x11;
             return f;
         },
         true, invalid},
        {"record 2 missing", [] { return framed(format_head(770)); }, true, invalid},
        {"empty file", [] { return std::string(); }, true, invalid},
        {"contour interval 0", [&] { return with(fmt::interval, 0.0f); }, true, zero_message("contour interval")},
        {"contour interval negative", [&] { return with(fmt::interval, -2.0f); }, true,
         zero_message("contour interval")},
        {"grid line interval 0", [&] { std::string b = format_blocks(); putl(b, fmt::grid_on, true);
                                        putf(b, fmt::grid_y, 1.0f); return format_file(b); },
         true, zero_message("grid line interval in X")},
        {"tick interval negative", [&] { std::string b = format_blocks(); putl(b, fmt::ticks_on, true);
                                          putf(b, fmt::tick_x, 1.0f); putf(b, fmt::tick_y, -1.0f); return format_file(b); },
         true, zero_message("tick interval in Y")},
        {"edge mark interval 0", [&] { return with(fmt::mark_y, 1.0f, fmt::marks_on); }, true,
         zero_message("edge mark interval in X")},
        {"annotation interval 0", [&] { return with(fmt::ann_x, 1.0f, fmt::ann_on); }, true,
         zero_message("grid annotation interval in Y")},
        {"contour interval infinite", [&] { return with(fmt::interval, INFINITY); }, true,
         not_finite("contour interval")},
        {"sheet width 0", [&] { return with(fmt::sheet_width, 0.0f); }, true, zero_message("sheet width")},
        {"sheet height -11", [&] { return with(fmt::sheet_height, -11.0f); }, true, zero_message("sheet height")},
        {"sheet width NaN", [&] { return with(fmt::sheet_width, NAN); }, true, not_finite("sheet width")},
        {"sheet height infinite", [&] { return with(fmt::sheet_height, INFINITY); }, true,
         not_finite("sheet height")},
        {"frame reversed", [&] { std::string b = format_blocks(); putf(b, fmt::xmin, 16.0f);
                                  putf(b, fmt::xmax, 1.0f); return format_file(b); },
         true, " ***ERROR*** frame XMAX must be greater than frame XMIN in format file BAD.FMT\n"},
        {"frame empty", [&] { return with(fmt::ymax, 1.0f); }, true,
         " ***ERROR*** frame YMAX must be greater than frame YMIN in format file BAD.FMT\n"},
        {"frame corner NaN", [&] { return with(fmt::ymin, NAN); }, true, not_finite("frame YMIN")},
        {"frame corner infinite", [&] { return with(fmt::xmax, INFINITY); }, true, not_finite("frame XMAX")},
        // The hill rises 15 feet: an interval of 0.0004 gives 37,500 levels.
        {"interval giving too many levels", [&] { return with(fmt::interval, 0.0004f); }, true, too_small},
        {"interval of 1E-30", [&] { return with(fmt::interval, 1e-30f); }, true, too_small},
        // The frame of 15 by 9 inches has a diagonal of 17.49 inches: an
        // interval of 0.0005 inch gives it 34,986 values.
        {"grid lines too close", [&] { std::string b = format_blocks(); putl(b, fmt::grid_on, true);
                                       putf(b, fmt::grid_x, 1.0f); putf(b, fmt::grid_y, 0.0005f); return format_file(b); },
         true, " ***ERROR*** grid line interval in Y too small for the map frame in format file BAD.FMT\n"},
        {"ticks too close", [&] { std::string b = format_blocks(); putl(b, fmt::ticks_on, true);
                                  putf(b, fmt::tick_x, 0.0005f); putf(b, fmt::tick_y, 1.0f); return format_file(b); },
         true, " ***ERROR*** tick interval in X too small for the map frame in format file BAD.FMT\n"},
        {"annotation of 1E-30", [&] { std::string b = format_blocks(); putl(b, fmt::ann_on, true);
                                      putf(b, fmt::ann_x, 1e-30f); putf(b, fmt::ann_y, 1.0f); return format_file(b); },
         true, " ***ERROR*** grid annotation interval in X too small for the map frame in format file BAD.FMT\n"},
        {"spot decimals 10", [&] { std::string b = format_blocks(); putl(b, fmt::spot_on, true);
                                   putl(b, fmt::spot_text_on, true); put16(b, fmt::spot_decimals, 10); return format_file(b); },
         true, " ***ERROR*** spot elevation decimals must be from 0 to 9 in format file BAD.FMT\n"},
        {"spot decimals -1", [&] { std::string b = format_blocks(); putl(b, fmt::spot_on, true);
                                   putl(b, fmt::spot_text_on, true); put16(b, fmt::spot_decimals, -1); return format_file(b); },
         true, " ***ERROR*** spot elevation decimals must be from 0 to 9 in format file BAD.FMT\n"},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto files = hill_files();
        if (c.present) files["BAD.FMT"] = c.file();
        testkit::RunResult r = contour_run(files, "HILL\nBAD.FMT\n");
        EXPECT_EQ(after_banner(r), kAskModel + kAskFormat + c.refusal + kAskFormat + kUserAbort);
        EXPECT_EQ(r.exit_status, 0);
    }
}

TEST(ContourRun, IntervalsOfFeaturesSwitchedOffAreNotChecked) {
    auto files = hill_files();
    std::string b = format_blocks();  // grid, ticks, marks, annotation off, their intervals 0
    putl(b, fmt::spot_on, true);        // spot elevations without their text: its decimals unused
    put16(b, fmt::spot_decimals, 300);
    putl(b, fmt::ticks_on, true);       // ticks 0.0006 inch apart: 29,152 across the frame's diagonal
    putf(b, fmt::tick_x, 0.0006f);
    putf(b, fmt::tick_y, 0.0006f);
    files["OK.FMT"] = format_file(b);
    testkit::RunResult r = contour_run(files, "HILL\nOK.FMT\n");
    EXPECT_EQ(after_banner(r), kAskModel + kAskFormat + kAskPlot + kUserAbort);
}

// ---- Runs that stop on a limit ----

// A run stopped in its phases after every question was answered: the phases
// shown up to the stop's line, status 1, no work file left beside the inputs,
// the picture and the scratch copy, and the picture whole as far as drawn.
void expect_stopped_whole(testkit::RunResult& r, const std::string& phases, const std::vector<std::string>& files,
                          const std::string& picture) {
    EXPECT_EQ(after_banner(r), kHillQuestions + kWindowQuestions + kGraphics + phases + "Execution terminated : 0\n");
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(file_names(r), files);
    expect_picture_shape(read_picture(r.files[picture]));
}

// A run that stops on one of its limits ends as its normal end does: no work
// file is left in the job folder, the scratch copy of the points stays, and
// the picture file is whole as far as it was drawn (its picture ended, the
// end of the file written).
TEST(ContourRun, ARunStoppedByALimitDeletesItsWorkFilesAndEndsItsPicture) {
    // A strip of 250 cells of 1 foot rising by 4 feet across its width, no
    // point near a level: each of its 500 triangles is cut at every one of
    // the 80 levels at an interval of 0.05, 40000 segments in all.
    Surface strip;
    strip.nx = 251;
    strip.ny = 2;
    strip.h = 1.0;
    strip.f = [](double, double y) { return 100.03 + 4.0 * y; };
    const Model m = grid_model(strip);
    std::string blocks = format_blocks();
    putf(blocks, fmt::interval, 0.05f);
    const std::map<std::string, std::string> files = {{"M.HED", header_file(m)}, {"T.PNT", point_file(m)},
                                                      {"T.TRI", triangle_file(m)}, {"M.FMT", format_file(blocks)}};
    testkit::RunResult r = contour_run(files, "M\nM.FMT\nM.PIC\nN\n4990\n7990\n0\n0\n0\nNE\n25\n");
    expect_stopped_whole(r, " Cutting contours\n ***ERROR*** more than 32767 contour segments - the map cannot be drawn\n",
                         {"M.FMT", "M.HED", "M.PIC", "SCRATCH.PNT", "T.PNT", "T.TRI"}, "M.PIC");
}

// ---- Scales too small for the model's triangles ----

// The square's longest chord is the contour 102 in its second triangle, from
// (25, 25) on the diagonal to (0, 98.52) on the west side (corner 4 at 102 is
// raised to 102.015 off the level): 77.6 feet. The smoothing puts a point
// every 0.2 inch of the map, so at a scale below 77.6 / (0.2 * 32767) =
// 0.01184 that chord alone passes 32767 segments and the scale is refused at
// its question. At 0.012 each chord fits, but the contour 102 runs on
// through the first triangle's chord of 35.4 feet: 113 feet make some 47000
// segments, and the run stops when it stores them, naming the scale, its
// work files deleted and its picture whole.
TEST(ContourRun, ScalesTooSmallForTheTrianglesAreRefused) {
    auto files = square_files();
    files["T.FMT"] = format_file(format_blocks());
    const std::string answers = "T\nT.FMT\nT.PIC\nN\n1000\n2000\n0\n0\n0\nNE\n";
    testkit::RunResult r = contour_run(files, answers + "0.011\n0.001\n10\n");
    const std::string refused = " ***ERROR*** scale %s is too small: the contour at elevation 102 would pass 32767 segments\a\a\n";
    auto refusal = [&](const std::string& scale) {
        std::string line = refused;
        return line.replace(line.find("%s"), 2, scale);
    };
    EXPECT_EQ(after_banner(r), kHillQuestions + kWindowQuestions + refusal("0.011") + kAskScale + refusal("0.001") +
                                   kAskScale + kPhases + kNormalEnd);
    EXPECT_EQ(r.exit_status, 0);
    expect_picture_shape(read_picture(r.files["T.PIC"]));

    r = contour_run(files, answers + "0.012\n");
    expect_stopped_whole(r,
                         " Cutting contours\n Sorting contours\n"
                         " ***ERROR*** more than 32767 segments in one contour - the map cannot be drawn"
                         " at scale 0.012; a larger scale gives it fewer\n",
                         {"SCRATCH.PNT", "T.FMT", "T.HED", "T.PIC", "T.PNT", "T.TRI"}, "T.PIC");
}

}  // namespace
