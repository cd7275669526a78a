// TANOR run end to end against the tablet simulator: the program in a
// fresh folder, typed answers at its keyboard, the shipped text tablet's
// reports on its COM1, paced by its prompts.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "digit/tests/digit_run.h"
#include "tools/tabletsim/session.h"
#include "tools/testkit/terminal.h"

namespace tanor_test {

using digit_test::expect_at;
using digit_test::kInit;
using digit_test::kTerm;

inline const std::string kFileQuestion = "Name of cross section file to be created ?  ";
inline const std::string kStationQuestion = "What is the CENTERLINE station ?  ";
inline const std::string kNormally = "Execution terminated : NORMALLY\n";

struct Point {
    long x, y;
};

inline testkit::RunSpec tanor_spec(std::map<std::string, std::string> files = {},
                                   std::map<std::string, std::string> env = {}) {
    testkit::RunSpec spec = digit_test::digit_spec("", std::move(files), std::move(env));
    spec.program = "tanor";
    return spec;
}

// The scale as the tests set it: (1000, 1000) and (2000, 1000) on the
// tablet are 100 feet apart, so 10 counts are one foot.
inline const Point kScaleFirst{1000, 1000}, kScaleSecond{2000, 1000};

class Tanor : public digit_test::TabletRun {
    static testkit::RunSpec limited(testkit::RunSpec spec, long file_size_limit) {
        spec.file_size_limit = file_size_limit;
        return spec;
    }

public:
    // The name typed at the file question ("": the keyboard ends there)
    // and the section type typed after it ("": not typed); the largest file
    // the program may write (-1: no limit).
    explicit Tanor(const std::string& name = "SECT.DAT", const std::string& type = "2",
                   std::map<std::string, std::string> files = {}, std::map<std::string, std::string> env = {},
                   long file_size_limit = -1)
        : TabletRun(limited(tanor_spec(std::move(files), std::move(env)), file_size_limit),
                    digit_test::shipped_format("TABLET.DEF")) {
        if (name.empty()) {
            s.end_keyboard();
            return;
        }
        answer(kFileQuestion, name);
        if (!type.empty()) answer("ENTER TYPE ?  ", type);
    }

    void wait(const std::string& text) { ASSERT_TRUE(s.wait_screen(text)) << text << "\n" << screen().dump(); }

    // The screen as it stands now.
    testkit::Terminal screen() const { return testkit::Terminal(s.terminal()); }
    // The screen as it stood when the text had last been written.
    testkit::Terminal screen_at(const std::string& text) const {
        const std::string shown = s.terminal();
        const std::size_t at = shown.rfind(text);
        return testkit::Terminal(shown.substr(0, at == std::string::npos ? 0 : at + text.size()));
    }

    void pick(Point p, int button = 0) { s.pick(p.x, p.y, button); }

    // The scale points and their distance, and the contour interval.
    void scale(const std::string& distance = "100", const std::string& interval = "0.1", Point first = kScaleFirst,
               Point second = kScaleSecond) {
        wait("Digitize FIRST point on tablet");
        pick(first);
        wait("Digitize SECOND point on tablet ");
        pick(second);
        answer("Distance between points in FEET/METERS ?  ", distance);
        answer("What is the contour interval ?  ", interval);
    }

    // A section up to its first point: the station and the centre line,
    // the right and the left point with their elevations.
    void start(const std::string& station, Point centre, const std::string& right_elevation, Point right,
               const std::string& left_elevation, Point left) {
        answer(kStationQuestion, station);
        wait("Digitizer the CENTERLINE on the cross section ");
        pick(centre);
        answer("Enter ELEVATION of RIGHT point on X-SECT ?  ", right_elevation);
        wait("Now DIGITIZE the point");
        pick(right);
        answer("Enter ELEVATION of LEFT point on X-sect ? ", left_elevation);
        wait("Now DIGITIZE the point");
        pick(left);
        wait("9 end cross section ");
    }

    // A point that is taken.
    void point(Point p, int button) {
        pick(p, button);
        wait("  Current point");
    }
    // The end button.
    void end_section() { pick({0, 0}, 9); }

    // The end answer at the next station question, and the end of the run.
    testkit::RunResult end_run() {
        answer(kStationQuestion, "E");
        return s.finish();
    }
};

}  // namespace tanor_test
