/*
 * Gives the graphics tests a recording device, a fixture and a reader for picture files. The
 * fixture installs a driver whose functions append most of their calls to one shared list, which
 * the filters and path helpers then read. Set-up empties that list and resets the graphics blocks;
 * tear-down closes the units before the base class finishes. A test that wants another driver must
 * select it after set-up.
 */
#include "graphics/tests/support.h"

#include <cstdlib>
#include <sstream>

#include "graphics/blocks.h"
#include "graphics/curves.h"
#include "graphics/kernel.h"
#include "graphics/pfdriver.h"
#include "graphics/picwriter.h"
#include "graphics/pipeline.h"
#include "graphics/stroketext.h"
#include "runtime/units.h"
#include "tools/testkit/bytes.h"
#include "tools/testkit/testkit.h"

namespace gfxtest {

std::vector<Call> calls;

namespace {

void rec(const char* op, std::vector<float> f, std::vector<int> i = {}, std::string text = {}) {
    calls.push_back({op, std::move(f), std::move(i), std::move(text)});
}

// Plays the part of a device opening: it clears the error flag and fills the pen, line and colour
// blocks with fixed values. The third value of each pen is 10 + k, so pen 3 gets 13, which lets a
// test tell the pens apart.
void r_DVOUPT(std::int16_t unit, std::string_view, bool& error) {
    rec("DVOUPT", {}, {unit});
    error = false;
    gfx::PENTCM.current = 0;
    gfx::PENTCM.count = 8;
    for (std::int16_t k = 1; k <= 8; ++k) gfx::PENTCM.pens[k] = {k, 0, static_cast<std::int16_t>(10 + k)};
    gfx::LNATCM = {7, 0, 0, 10, 0};
    gfx::COLRCM.background = 0;
    gfx::COLRCM.highest = 7;
}
// Answers with fixed sizes and is not recorded, so size queries never show up in the call list.
void r_DVSIZE(float& w, float& h, float& xr, float& yr) {
    w = 166.0f;
    h = 166.0f;
    xr = 196.85f;
    yr = 196.85f;
}
void r_DOSIZE(float x, float y, float z) { rec("DOSIZE", {x, y, z}); }
void r_DOERAS(float a, float b, float c, float d, std::int16_t bg) { rec("DOERAS", {a, b, c, d}, {bg}); }
void r_DOFLSH() { rec("DOFLSH", {}); }
void r_DOEND() { rec("DOEND", {}); }
// The coordinates come by reference but are left as they are, so the caller gets back what it
// passed.
void r_DOMOVE(float& x, float& y) { rec("DOMOVE", {x, y}); }
void r_DOLINE(float& x, float& y) { rec("DOLINE", {x, y}); }
void r_DOMRKR(std::int16_t m) { rec("DOMRKR", {}, {m}); }
void r_DOSTRG(std::string_view t) { rec("DOSTRG", {}, {}, std::string(t)); }
void r_DOTSIZ(float w, float h) { rec("DOTSIZ", {w, h}); }
void r_DOCHDR(float x, float y, float z) { rec("DOCHDR", {x, y, z}); }
void r_DOCHRP(std::int16_t p) { rec("DOCHRP", {}, {p}); }
void r_DOCHSP(float s) { rec("DOCHSP", {s}); }
void r_DOCOLR(std::int16_t c) { rec("DOCOLR", {}, {c}); }
void r_DOPEN(std::int16_t p) { rec("DOPEN", {}, {p}); }

}  // namespace

const gfx::DeviceDriver& recorder() {
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid across tests.
    static const gfx::DeviceDriver d = [] {
        gfx::DeviceDriver t;
        t.DVOUPT = r_DVOUPT;
        t.DVSIZE = r_DVSIZE;
        t.DOSIZE = r_DOSIZE;
        t.DOERAS = r_DOERAS;
        t.DOFLSH = r_DOFLSH;
        t.DOEND = r_DOEND;
        t.DOMOVE = r_DOMOVE;
        t.DOLINE = r_DOLINE;
        t.DOMRKR = r_DOMRKR;
        t.DOSTRG = r_DOSTRG;
        t.DOTSIZ = r_DOTSIZ;
        t.DOCHDR = r_DOCHDR;
        t.DOCHRP = r_DOCHRP;
        t.DOCHSP = r_DOCHSP;
        t.DOCOLR = r_DOCOLR;
        t.DOPEN = r_DOPEN;
        return t;
    }();
    return d;
}

// Keeps the order in which the calls were made, whatever the order of the names given.
std::vector<Call> only(std::initializer_list<const char*> ops) {
    std::vector<Call> r;
    for (const Call& c : calls)
        for (const char* op : ops)
            if (c.op == op) r.push_back(c);
    return r;
}

std::vector<Pen> pen_path() {
    std::vector<Pen> r;
    for (const Call& c : calls) {
        if (c.op == "DOMOVE") r.push_back({'M', c.f[0], c.f[1]});
        if (c.op == "DOLINE") r.push_back({'D', c.f[0], c.f[1]});
    }
    return r;
}

void reset_blocks() { gfx::reset_graphics_blocks(); }

std::vector<int> errors_of(const std::function<void()>& fn) {
    // Output still buffered from before must go out now, or it would be captured as if fn had
    // printed it. The second flush brings fn's own lines into the capture before it is taken.
    EXPECT_EQ(rt::flush_all(), rt::IOS_OK);
    ::testing::internal::CaptureStdout();
    fn();
    EXPECT_EQ(rt::flush_all(), rt::IOS_OK);
    std::string out = ::testing::internal::GetCapturedStdout();
    std::vector<int> numbers;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        const std::string head = " ***ERROR*** ";
        // The number fills a field of exactly six characters after the head; stoi skips leading
        // blanks, so "    12" gives 12. Another kind of line fails the test, but the remaining
        // lines are still read.
        if (line.rfind(head, 0) == 0 && line.size() == head.size() + 6) numbers.push_back(std::stoi(line.substr(head.size())));
        else ADD_FAILURE() << "unexpected screen line: \"" << line << "\"";
    }
    return numbers;
}

void GraphicsTest::SetUp() {
    TempFolderTest::SetUp();
    ::setenv("DOS_ROOT", SUITE_DOS_DIR, 1);
    reset_blocks();
    calls.clear();
    gfx::use_device(recorder());
}

void GraphicsTest::TearDown() {
    // Closing a unit that is not open must also give IOS_OK: the writer tests never open 27, and
    // one of them has already closed 45 itself.
    for (int unit : {27, 45, 46}) EXPECT_EQ(rt::close(unit), rt::IOS_OK);
    reset_blocks();
    TempFolderTest::TearDown();
}

void GraphicsTest::start_kernel() {
    for (int unit : {27, 45}) EXPECT_EQ(rt::close(unit), rt::IOS_OK);
    gfx::G3INIT(45, "PIC", 27);
    // Drops the calls made by G3INIT, so a test sees only those it causes itself.
    calls.clear();
}

PictureFile read_picture(const std::string& path) {
    const std::string b = testkit::read_file(path);
    PictureFile f;
    std::size_t at = 0;
    // Record layout: 4-byte length (728), 720 data bytes = 360 words, 4-byte length.
    while (at < b.size()) {
        // A tail shorter than a record marks the framing as bad and is not decoded, which keeps
        // the reads below inside the buffer.
        if (b.size() - at < 728) {
            f.framing_ok = false;
            break;
        }
        Record r;
        r.leading = testkit::le_u32(b, at);
        r.trailing = testkit::le_u32(b, at + 724);
        for (std::size_t w = 0; w < 360; ++w) r.words.push_back(testkit::le_u16(b, at + 4 + 2 * w));
        // A wrong length is noted, but the record is kept and the step stays 728, so the following
        // records are still read at their fixed places.
        if (r.leading != 728 || r.trailing != 728) f.framing_ok = false;
        f.records.push_back(std::move(r));
        at += 728;
    }
    return f;
}

void expect_path(const std::vector<Pen>& got, const std::vector<Pen>& want) {
    // On a size mismatch this leaves only the helper; the calling test goes on.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].op, want[i].op) << i;
        EXPECT_NEAR(got[i].x, want[i].x, 1e-5) << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-5) << i;
    }
}

}  // namespace gfxtest
