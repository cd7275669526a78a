// Running RELBOW end to end: a job folder with the test terminal, a picture
// file "PIC" and typed answers; pictures drawn in a frame where every dot is
// reached exactly; the tiny printer font whose dots are known.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "graphics/picwriter.h"
#include "relbow/tests/pictures.h"
#include "relbow/tests/screen.h"
#include "tools/testkit/testkit.h"

namespace rbtest {

inline std::map<std::string, std::string> job(const std::string& picture) {
    return {{"EVIRON", kTestEviron}, {"TAGS.DEF", kTestTerminal}, {"PIC", picture}};
}

inline testkit::RunResult relbow(const std::map<std::string, std::string>& files, const std::string& input,
                                 const std::map<std::string, std::string>& env = {}) {
    testkit::RunSpec spec;
    spec.program = "relbow";
    spec.files = files;
    spec.input = input;
    spec.env = env;
    spec.env["SOURCE_DATE_EPOCH"] = "0";
    return testkit::run(spec);
}

// A file the run left in the job folder ("" when there is none).
inline std::string file_of(const testkit::RunResult& r, const std::string& name) {
    const auto at = r.files.find(name);
    return at == r.files.end() ? std::string() : at->second;
}

inline const std::string kNormalEnd = "Execution terminated : NORMALLY\n";
// The stop for a picture file that cannot be played: the file, the record
// and the cause.
inline std::string metafile_error(int record, const std::string& cause, const std::string& file = "PIC") {
    return "Execution terminated : ***ERROR*** error in metafile " + file + " record " + std::to_string(record) + ": " +
           cause + "\n";
}

// The fit frame: the prologue's extents of 7190 by 4790 words make the
// picture too large, and scaled to fit (answer Y) a word is a tenth of a dot
// both ways: dot d is reached by the word 10 d + 5.
inline int word_of(int dot) { return 10 * dot + 5; }
inline void move_to(int x, int y) { gfx::MFMOV2(ndc(word_of(x)), ndc(word_of(y))); }
inline void draw_to(int x, int y) { gfx::MFDRW2(ndc(word_of(x)), ndc(word_of(y))); }
inline void raw(const std::vector<std::uint16_t>& words) {
    gfx::MFNEED(static_cast<int>(words.size()));
    gfx::MFSTUF(words);
}
// A file of one picture in the fit frame; `after` draws a second picture.
inline std::string fit_picture(const std::function<void()>& draw, const std::function<void()>& after = {}) {
    return write_picture([&] {
        gfx::MFSNDC(ndc(7190), ndc(4790), 0.0f);
        gfx::MFBPIC();
        draw();
        if (after) {
            gfx::MFBPIC();
            after();
        }
    });
}
inline const std::string kFitFirst = "PIC\nY\nF\nQ\n";

// The tiny printer font: XDIV = YDIV = 1; "A" a stroke of two widths along
// the baseline, "B" a stroke of two heights up, marker 1 a cross of two
// widths and two heights centred on its point; every other code an empty
// glyph.
inline std::string tiny_font() {
    std::vector<int> index(127, 1);
    index[65 - 1] = 3;
    index[66 - 1] = 7;
    index[1 - 1] = 11;
    const std::vector<int> stroke = {1,      0x0101,                            // empty glyph
                                     3,      0x0101, -0x0101, 0x0301,           // A
                                     3,      0x0101, -0x0101, 0x0103,           // B
                                     5,      0x0202, -0x0102, 0x0302, -0x0201, 0x0203};  // marker 1
    return font_file(1, 1, index, stroke);
}

// Dots of a horizontal and of a vertical run.
inline void row(Dots& d, int x1, int x2, int y) {
    for (int x = x1; x <= x2; ++x) d.insert({x, y});
}
inline void column(Dots& d, int x, int y1, int y2) {
    for (int y = y1; y <= y2; ++y) d.insert({x, y});
}

}  // namespace rbtest
