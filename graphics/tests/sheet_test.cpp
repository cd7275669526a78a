// A whole sheet drawn through the kernel and the picture-file driver into a
// picture file: clipped lines, markers, texts in all four paths and the three
// precisions, stroke text from the shipped font, a blended curve, a second
// picture with clipping off. The file is read back from its bytes here:
// framing, 360-word records, pads only at the end of a record, commands and
// pairs never split, and the drawing as segments, markers, texts and
// commands, with the expected words worked out by hand from the world
// coordinates (window 0..100 on a viewport 0..0.5: device = world / 200).
#include <cmath>
#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "graphics/curves.h"
#include "graphics/kernel.h"
#include "graphics/pfdriver.h"
#include "graphics/pipeline.h"
#include "graphics/stroketext.h"
#include "graphics/tests/support.h"
#include "tools/testkit/testkit.h"

namespace {

// What a reader sees in the word stream.
struct Segment {
    int x0, y0, x1, y1;
    bool operator==(const Segment&) const = default;
};
struct Marker {
    int x, y, number;
    bool operator==(const Marker&) const = default;
};
struct Label {
    int x, y;
    std::string text;
    bool operator==(const Label&) const = default;
};
struct Command {
    int word;
    std::vector<int> params;
    bool operator==(const Command&) const = default;
};
using Event = std::variant<Segment, Marker, Label, Command>;

std::string show(const Event& e) {
    if (auto* s = std::get_if<Segment>(&e))
        return "segment " + std::to_string(s->x0) + "," + std::to_string(s->y0) + " - " + std::to_string(s->x1) + "," +
               std::to_string(s->y1);
    if (auto* m = std::get_if<Marker>(&e))
        return "marker " + std::to_string(m->number) + " at " + std::to_string(m->x) + "," + std::to_string(m->y);
    if (auto* l = std::get_if<Label>(&e))
        return "text \"" + l->text + "\" at " + std::to_string(l->x) + "," + std::to_string(l->y);
    auto& c = std::get<Command>(e);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04X", c.word);
    std::string s = std::string("command ") + buf;
    for (int p : c.params) s += " " + std::to_string(p);
    return s;
}

// Decodes the words of all records. Checks on the way that a pair or a
// command with its parameters lies in one record, that pads are only
// followed by pads up to the end of their record, and that no command is of
// classes 5 to 7.
struct Decoded {
    std::vector<Event> events;
    std::vector<std::string> faults;
    std::vector<int> picture_records;  // the record (from 1) each 9001 begins
};

Decoded decode(const gfxtest::PictureFile& f) {
    Decoded d;
    int cx = 0, cy = 0;
    for (std::size_t r = 0; r < f.records.size(); ++r) {
        const auto& w = f.records[r].words;
        std::size_t i = 0;
        auto fault = [&](const std::string& what) {
            d.faults.push_back("record " + std::to_string(r + 1) + " word " + std::to_string(i + 1) + ": " + what);
        };
        while (i < w.size()) {
            const std::uint16_t word = w[i];
            if (word == 0x8400) {
                for (std::size_t k = i; k < w.size(); ++k)
                    if (w[k] != 0x8400) {
                        i = k;
                        fault("words after a pad");
                        break;
                    }
                break;
            }
            if (!(word & 0x8000)) {
                if (i + 1 >= w.size()) {
                    fault("pair split across records");
                    break;
                }
                const int x = word, y = w[i + 1] & 0x7FFF;
                if (w[i + 1] & 0x8000) d.events.push_back(Segment{cx, cy, x, y});
                cx = x;
                cy = y;
                i += 2;
                continue;
            }
            const int cls = (word >> 12) & 7, count = word & 0xFF;
            if (cls > 4) fault("command of class " + std::to_string(cls));
            if (i + count >= w.size()) {
                fault("command split across records");
                break;
            }
            std::vector<int> params;
            for (int k = 1; k <= count; ++k) params.push_back(static_cast<std::int16_t>(w[i + k]));
            if ((word & 0xFF00) == 0xA400) {
                d.events.push_back(Marker{cx, cy, params.at(0)});
            } else if ((word & 0xFF00) == 0xB000) {
                std::string text;
                for (int k = 0; k < params.at(0); ++k) {
                    const std::uint16_t pw = w[i + 2 + k / 2];
                    text.push_back(static_cast<char>(k % 2 == 0 ? pw >> 8 : pw & 0xFF));
                }
                if (count != 1 + (params[0] + 1) / 2) fault("text count");
                d.events.push_back(Label{cx, cy, text});
            } else {
                if (word == 0x9001) {
                    if (i != 0) fault("picture not at the start of a record");
                    d.picture_records.push_back(static_cast<int>(r + 1));
                }
                d.events.push_back(Command{word, params});
            }
            i += 1 + count;
        }
    }
    return d;
}

// The word of a world coordinate: world / 200 of the device, times 32767.
int W(double world) { return static_cast<int>(std::trunc(world * 0.005 * 32767.0)); }
Segment seg(double x0, double y0, double x1, double y1) { return {W(x0), W(y0), W(x1), W(y1)}; }

// The blended point at chord distance s from p2 (parabolas in Lagrange form).
struct P2d {
    double x, y;
};
double lagrange(double t, double t0, double a, double t1, double b, double t2, double c) {
    return a * (t - t1) * (t - t2) / ((t0 - t1) * (t0 - t2)) + b * (t - t0) * (t - t2) / ((t1 - t0) * (t1 - t2)) +
           c * (t - t0) * (t - t1) / ((t2 - t0) * (t2 - t1));
}
P2d blend(P2d p1, P2d p2, P2d p3, P2d p4, double s) {
    auto d = [](P2d a, P2d b) { return std::hypot(b.x - a.x, b.y - a.y); };
    const double d1 = d(p1, p2), d2 = d(p2, p3), d3 = d(p3, p4), w = (d2 - s) / d2;
    return {w * lagrange(s, -d1, p1.x, 0, p2.x, d2, p3.x) + (1 - w) * lagrange(s - d2, -d2, p2.x, 0, p3.x, d3, p4.x),
            w * lagrange(s, -d1, p1.y, 0, p2.y, d2, p3.y) + (1 - w) * lagrange(s - d2, -d2, p2.y, 0, p3.y, d3, p4.y)};
}

// Heights in a cell 6 high, whose 32 units put the Hershey origin in the
// middle: the dash at 16 units, the baseline at 7, the top of a capital at 28.
constexpr double kDash = 6.0 * 16.0 / 32.0;
constexpr double kBase = 6.0 * 7.0 / 32.0;
constexpr double kCap = 6.0 * 28.0 / 32.0;
const std::string kLong = "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 0123456789";

class Sheet : public gfxtest::GraphicsTest {
protected:
    void draw() {
        gfx::use_device(gfx::picture_file_driver());
        gfx::G3INIT(45, "SHEET.PIC", 27);
        gfx::SNDC2(0.5f, 0.5f);
        gfx::SWINDO(0, 0, 100, 100);
        gfx::SVIEW(0, 0, 0.5f, 0.5f);
        gfx::NUVU3();
        gfx::SCHSIZ(4, 6);
        gfx::NEWFRM();

        // Lines, clipped at the right and top edges; a line wholly outside.
        gfx::SETPEN(1);
        gfx::MOVAB2(10, 10);
        gfx::LINAB2(90, 10);
        gfx::LINAB2(120, 50);
        gfx::LINAB2(50, 150);
        gfx::MOVAB2(-50, -50);
        gfx::LINAB2(-10, -20);

        // Markers, one inside and one outside.
        gfx::SMARKR(3);
        gfx::MRKAB3(50, 50, 0);
        gfx::MRKAB3(150, 50, 0);

        // String precision, paths right and up.
        gfx::SCHPRC("STRING");
        gfx::MOVAB2(20, 80);
        gfx::TEXT("ROAD");
        gfx::SCHPTH("UP");
        gfx::MOVAB2(30, 20);
        gfx::TEXT("NORTH");

        // Character precision, paths left, down (centred, top) and right.
        gfx::SCHPRC("CHARACTER");
        gfx::SCHPTH("LEFT");
        gfx::MOVAB2(80, 60);
        gfx::TEXT("EW");
        gfx::SCHPTH("DOWN");
        gfx::SCHJST("CENTER", "TOP");
        gfx::MOVAB2(10, 90);
        gfx::TEXT("SN");
        gfx::SCHJST("LEFT", "BOTTOM");
        gfx::SCHPTH("RIGHT");
        gfx::MOVAB2(40, 40);
        gfx::TEXT("AB");

        // Stroke precision in the four paths, with pen 0.
        gfx::SETPEN(0);
        gfx::SCHPRC("STROKE");
        gfx::MOVAB2(10, 40);
        gfx::TEXT("I-");
        gfx::SCHPTH("LEFT");
        gfx::MOVAB2(90, 30);
        gfx::TEXT("I-");
        gfx::SCHPTH("UP");
        gfx::MOVAB2(60, 10);
        gfx::TEXT("I-");
        gfx::SCHPTH("DOWN");
        gfx::MOVAB2(70, 90);
        gfx::TEXT("I-");
        gfx::SCHPTH("RIGHT");

        // A blended curve.
        gfx::SETPEN(3);
        gfx::SDELTA(5);
        gfx::BEGCRV(10, 60, 0);
        gfx::CRVAB2(20, 70);
        gfx::CRVAB2(30, 60);
        gfx::CRVAB2(40, 70);
        gfx::ENDCRV(50, 60, 0);

        // A long stroke text that runs into the next record.
        gfx::SETPEN(0);
        gfx::SCHSIZ(1.5f, 2);
        gfx::MOVAB2(2, 2);
        gfx::TEXT(kLong);

        // A second picture: clipping off, the device limits the line.
        gfx::NEWFRM();
        gfx::SWCLIP("OFF");
        gfx::MOVAB2(0, 0);
        gfx::LINAB2(250, 0);
        gfx::LINAB2(250, -50);
        gfx::G3END();
    }
};

TEST_F(Sheet, RecordsFramingAndPads) {
    draw();
    const std::string bytes = testkit::read_file("SHEET.PIC");
    ASSERT_EQ(bytes.size() % 728, 0u);
    gfxtest::PictureFile f = gfxtest::read_picture("SHEET.PIC");
    ASSERT_TRUE(f.framing_ok);
    ASSERT_GE(f.records.size(), 4u);
    EXPECT_EQ(f.records.size(), bytes.size() / 728);
    for (const auto& r : f.records) {
        EXPECT_EQ(r.leading, 728u);
        EXPECT_EQ(r.trailing, 728u);
    }
    Decoded d = decode(f);
    for (const auto& fault : d.faults) ADD_FAILURE() << fault;
    // Pictures begin records 2 and (after the first picture's records) the last.
    ASSERT_EQ(d.picture_records.size(), 2u);
    EXPECT_EQ(d.picture_records[0], 2);
    EXPECT_EQ(d.picture_records[1], static_cast<int>(f.records.size()));
    EXPECT_GE(d.picture_records[1] - d.picture_records[0], 2);  // picture 1 takes two records or more

    // The prologue: opening, line attributes, the view made current at the
    // start, the extents, the view of the sheet, the character size.
    std::vector<std::uint16_t> prologue = {0x8001, 1,      0xA000, 0xC101, 7, 0xC301, 0,     0xC802, 0, 0,
                                           0xB403, 0,      32767,  0,      0xB202, 3276, 3276, 0x8203,
                                           16383,  16383,  0,      0xB403, 0,      32767, 0,     0xB202,
                                           16,     16,     0xB202, 655,    983};
    prologue.resize(360, 0x8400);
    EXPECT_EQ(f.records[0].words, prologue);

    // The last record: picture 2, then the end of the picture and the file.
    std::vector<std::uint16_t> last = {0x9001, 2, 0xC901, 0, 0, 0, 32767, 0x8000, 32767, 0x8000, 0x9100, 0x8100};
    last.resize(360, 0x8400);
    EXPECT_EQ(f.records.back().words, last);
    // Picture 1 ends with 0x9100 in its last record.
    const auto& before = f.records[f.records.size() - 2].words;
    std::size_t n = 0;
    while (n < before.size() && before[n] != 0x8400) ++n;
    ASSERT_GT(n, 0u);
    EXPECT_EQ(before[n - 1], 0x9100);
}

TEST_F(Sheet, TheDrawing) {
    draw();
    Decoded d = decode(gfxtest::read_picture("SHEET.PIC"));
    for (const auto& fault : d.faults) ADD_FAILURE() << fault;

    const P2d c1{10, 60}, c2{20, 70}, c3{30, 60}, c4{40, 70}, c5{50, 60};
    const double ds = std::sqrt(200.0) / 3 + 0.01;  // chord sqrt 200, step 5: three pieces
    const P2d q1 = blend(c1, c2, c3, c4, ds), q2 = blend(c1, c2, c3, c4, 2 * ds);
    const P2d r1 = blend(c2, c3, c4, c5, ds), r2 = blend(c2, c3, c4, c5, 2 * ds);

    std::vector<Event> expected = {
        // Prologue (record 1).
        Command{0x8001, {1}}, Command{0xA000, {}}, Command{0xC101, {7}}, Command{0xC301, {0}},
        Command{0xC802, {0, 0}}, Command{0xB403, {0, 32767, 0}}, Command{0xB202, {3276, 3276}},
        Command{0x8203, {16383, 16383, 0}}, Command{0xB403, {0, 32767, 0}}, Command{0xB202, {16, 16}},
        Command{0xB202, {655, 983}},
        // Picture 1.
        Command{0x9001, {1}}, Command{0xC901, {0}}, Command{0xC101, {1}}, Command{0xC501, {1}},
        seg(10, 10, 90, 10),
        seg(90, 10, 100, 10 + 40.0 / 3),                 // cut at the right edge
        seg(100, 50 + 100.0 * 20 / 70, 85, 100),          // in through the right edge, out through the top
        Marker{W(50), W(50), 3},
        Label{W(20), W(80), "ROAD"},
        Command{0xB501, {3}},
        Label{W(30), W(20), "NORTH"},
        Command{0xB501, {2}},                            // path left
        Command{0xB501, {1}}, Label{W(68), W(60), "E"}, Label{W(64), W(60), "W"}, Command{0xB501, {2}},
        Command{0xB501, {4}},                            // path down, centred, top
        Command{0xB501, {1}}, Label{W(8), W(84), "S"}, Label{W(8), W(78), "N"}, Command{0xB501, {4}},
        Command{0xB501, {1}},                            // path right
        Label{W(40), W(40), "A"}, Label{W(44), W(40), "B"},
        Command{0xC101, {7}},                            // pen 0: the default line colour
        // Stroke "I-" rightwards from (10, 40): I at x 12, the dash from 14.5 to 17.5.
        Command{0xC101, {0}}, seg(12, 40 + kCap, 12, 40 + kBase), seg(14.5, 40 + kDash, 17.5, 40 + kDash), Command{0xC101, {7}},
        // Leftwards from (90, 30): start (82, 30), I at 78 + 2, the dash at 74.
        Command{0xB501, {2}},
        Command{0xC101, {0}}, seg(80, 30 + kCap, 80, 30 + kBase), seg(74.5, 30 + kDash, 77.5, 30 + kDash), Command{0xC101, {7}},
        // Upwards from (60, 10): I in the cell at 10, the dash in the cell at 16.
        Command{0xB501, {3}},
        Command{0xC101, {0}}, seg(62, 10 + kCap, 62, 10 + kBase), seg(60.5, 16 + kDash, 63.5, 16 + kDash), Command{0xC101, {7}},
        // Downwards from (70, 90): start (70, 78), I in the cell at 72, the dash in the cell at 66.
        Command{0xB501, {4}},
        Command{0xC101, {0}}, seg(72, 72 + kCap, 72, 72 + kBase), seg(70.5, 66 + kDash, 73.5, 66 + kDash), Command{0xC101, {7}},
        Command{0xB501, {1}},
        Command{0xC101, {3}}, Command{0xC501, {3}},
    };
    // The curve: from the second point to the next-to-last, two points
    // blended into each span. Its points are worked in double here, so they
    // may differ by one unit either way.
    const std::size_t curve_from = expected.size();
    for (const Segment& c : {seg(c2.x, c2.y, c2.x, c2.y), seg(c2.x, c2.y, q1.x, q1.y), seg(q1.x, q1.y, q2.x, q2.y),
                             seg(q2.x, q2.y, c3.x, c3.y), seg(c3.x, c3.y, r1.x, r1.y), seg(r1.x, r1.y, r2.x, r2.y),
                             seg(r2.x, r2.y, c4.x, c4.y)})
        expected.push_back(c);
    // The long text follows; checked below.
    ASSERT_GE(d.events.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Event& got = d.events[i];
        const Event& want = expected[i];
        bool same = got == want;
        if (!same && i >= curve_from && std::holds_alternative<Segment>(got)) {
            const auto& g = std::get<Segment>(got);
            const auto& w = std::get<Segment>(want);
            same = std::abs(g.x0 - w.x0) <= 1 && std::abs(g.y0 - w.y0) <= 1 && std::abs(g.x1 - w.x1) <= 1 &&
                   std::abs(g.y1 - w.y1) <= 1;
        }
        EXPECT_TRUE(same) << "event " << i << ": got " << show(got) << ", expected " << show(want);
    }

    // The long text: pen 0's text colour, strokes inside its line of
    // characters, the default colour again; then the end of picture 1 and
    // picture 2.
    std::size_t i = expected.size();
    ASSERT_LT(i + 2, d.events.size());
    EXPECT_EQ(show(d.events[i]), show(Command{0xC101, {7}}));  // SETPEN (0)
    EXPECT_EQ(show(d.events[i + 1]), show(Command{0xB202, {245, 327}}));
    EXPECT_EQ(show(d.events[i + 2]), show(Command{0xC101, {0}}));
    i += 3;
    std::size_t strokes = 0;
    const double right = 2 + 1.5 * static_cast<double>(kLong.size());
    while (i < d.events.size() && std::holds_alternative<Segment>(d.events[i])) {
        const auto& s = std::get<Segment>(d.events[i]);
        for (int x : {s.x0, s.x1}) {
            EXPECT_GE(x, W(2));
            EXPECT_LE(x, W(right));
        }
        for (int y : {s.y0, s.y1}) {
            EXPECT_GE(y, W(2));  // every glyph lies in its cell, descenders too
            EXPECT_LE(y, W(2 + 2));
        }
        ++strokes, ++i;
    }
    EXPECT_GT(strokes, 150u);
    const std::vector<Event> tail = {Command{0xC101, {7}}, Command{0x9100, {}}, Command{0x9001, {2}},
                                     Command{0xC901, {0}}, Segment{0, 0, 32767, 0}, Segment{32767, 0, 32767, 0},
                                     Command{0x9100, {}}, Command{0x8100, {}}};
    ASSERT_EQ(d.events.size() - i, tail.size());
    for (std::size_t k = 0; k < tail.size(); ++k)
        EXPECT_EQ(show(d.events[i + k]), show(tail[k])) << k;
}

}  // namespace
