// Reading the terrain model and the map format file in process: every field
// comes from its offset, good variants are accepted, and the scratch copy
// nudges the elevations that lie on a contour level.
#include <array>
#include <cmath>
#include <functional>

#include "contour/tests/fixture.h"
#include "contour/tests/testfiles.h"
#include "runtime/fixtext.h"

namespace {

using namespace ctest;
using contour::DTMCM;
using contour::DTMNCM;

class Model : public JobFolder {
protected:
    void write_model(const std::string& header_name, const ctest::Model& m) {
        write(header_name, header_file(m));
        write(m.point_file, point_file(m));
        write(m.triangle_file, triangle_file(m));
    }
};

// A model whose every header field holds a value of its own.
ctest::Model distinct_model() {
    ctest::Model m = square_model();
    m.point_file = "TOWNPTS.DAT";
    m.triangle_file = "TOWNTRI.DAT";
    m.x0 = 1234.5;
    m.y0 = -987.25;
    m.z0 = 55.125;
    m.spare = 77;
    m.zmin = -3.5f;
    m.zmax = 12.75f;
    m.points[1].flag = 5;
    return m;
}

TEST_F(Model, HeaderPointsAndTrianglesAreReadFieldByField) {
    ctest::Model m = distinct_model();
    write_model("TOWN.HED", m);
    bool failed = true;
    contour::OPNDTM(29, 30, "TOWN", failed);
    ASSERT_FALSE(failed);
    EXPECT_EQ(rt::fixtext::trim(DTMNCM.point_file), "TOWNPTS.DAT");
    EXPECT_EQ(DTMNCM.point_file.size(), 40u);
    EXPECT_EQ(rt::fixtext::trim(DTMNCM.triangle_file), "TOWNTRI.DAT");
    EXPECT_EQ(DTMCM.X0, 1234.5);
    EXPECT_EQ(DTMCM.Y0, -987.25);
    EXPECT_EQ(DTMCM.Z0, 55.125);
    EXPECT_EQ(DTMCM.npoints, 4);
    EXPECT_EQ(DTMCM.ntriangles, 2);
    EXPECT_EQ(DTMCM.spare, 77);
    EXPECT_EQ(DTMCM.ZMIN, -3.5f);
    EXPECT_EQ(DTMCM.ZMAX, 12.75f);
    EXPECT_EQ(DTMCM.point_unit, 30);
    EXPECT_EQ(DTMCM.triangle_unit, 29);

    for (int n = 1; n <= 4; ++n) {
        float x, y, z;
        std::int16_t t, flag;
        contour::GETPNT(static_cast<std::int16_t>(n), x, y, z, t, flag);
        const Point& p = m.points[n - 1];
        EXPECT_EQ(x, p.x) << n;
        EXPECT_EQ(y, p.y) << n;
        EXPECT_EQ(z, p.z) << n;
        EXPECT_EQ(t, p.triangle) << n;
        EXPECT_EQ(flag, p.flag) << n;
    }
    for (int t = 1; t <= 2; ++t) {
        std::array<std::int16_t, 7> w{static_cast<std::int16_t>(t)};
        contour::GTRIRC(w);
        const Triangle& e = m.triangles[t - 1];
        EXPECT_EQ(w, (std::array<std::int16_t, 7>{static_cast<std::int16_t>(t), static_cast<std::int16_t>(e.v1),
                                                  static_cast<std::int16_t>(e.v2), static_cast<std::int16_t>(e.v3),
                                                  static_cast<std::int16_t>(e.n1), static_cast<std::int16_t>(e.n2),
                                                  static_cast<std::int16_t>(e.n3)}))
            << t;
    }
    // The header was read on the triangle unit, which now holds the triangle file.
    EXPECT_TRUE(rt::unit_path(29).ends_with("TOWNTRI.DAT"));
    EXPECT_TRUE(rt::unit_path(30).ends_with("TOWNPTS.DAT"));
}

// Models that differ from the plain one only in ways the reader must take.
struct GoodModel {
    const char* what;
    const char* typed_name;  // as the user typed it
    std::function<void(ctest::Model&)> change;
    std::function<std::string(const ctest::Model&)> header;  // the header file's bytes
};

TEST_F(Model, GoodVariantsAreAccepted) {
    auto plain = [](const ctest::Model& m) { return header_file(m); };
    const GoodModel cases[] = {
        {"trailing blanks on the typed name", "TOWN     ", [](ctest::Model&) {}, plain},
        {"lower-case name", "town", [](ctest::Model&) {}, plain},
        {"leading blanks", "  TOWN", [](ctest::Model&) {}, plain},
        {"no points and no triangles", "TOWN",
         [](ctest::Model& m) { m.points.clear(); m.triangles.clear(); }, plain},
        {"a flagged point that names no triangle", "TOWN", [](ctest::Model& m) { m.points[2].triangle = 0; }, plain},
        {"point and triangle files longer than the counts", "TOWN",
         [](ctest::Model& m) {
             m.npoints = 4;
             m.ntriangles = 2;
             m.points.push_back({5, 5, 5, 99, 0});         // records past the counts are never read
             m.triangles.push_back({1, 2, 99, 0, 0, 0});
         },
         plain},
        {"header records longer than their fields", "TOWN", [](ctest::Model&) {},
         [](const ctest::Model& m) { return framed(header_names(m) + "xx") + framed(header_values(m) + "yyyy"); }},
    };
    for (const GoodModel& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rt::close_all(), rt::IOS_OK);
        ctest::Model m = square_model();
        c.change(m);
        write("TOWN.HED", c.header(m));
        write(m.point_file, point_file(m));
        write(m.triangle_file, triangle_file(m));
        bool failed = true;
        contour::OPNDTM(29, 30, c.typed_name, failed);
        EXPECT_FALSE(failed);
        EXPECT_EQ(DTMCM.npoints, m.npoints == ctest::Model::kRecords ? static_cast<int>(m.points.size()) : m.npoints);
        EXPECT_EQ(DTMCM.X0, 1000.0);
    }
}

// Each option field of the format file, at its offset in record 2, with a
// value of its own; the getter reads the block field the reader filled.
struct FormatField {
    std::size_t offset;
    char kind;  // 'L' logical, 'I' 16-bit integer, 'R' 32-bit real
    double value;
    std::function<double()> got;
};

TEST_F(Model, FormatFieldsAreReadFromTheirOffsets) {
    using namespace contour;
    const FormatField fields[] = {
        {0, 'L', 1, [] { return ACLPCM.on; }},
        {8, 'R', 0.0625, [] { return ACLPCM.margin; }},
        {12, 'L', 1, [] { return LABLCM.on; }},
        {16, 'I', 3, [] { return LABLCM.pen; }},
        {18, 'R', 0.125, [] { return LABLCM.height; }},
        {22, 'R', 4.5, [] { return LABLCM.spacing; }},
        {26, 'R', 0.375, [] { return LABLCM.margin; }},
        {30, 'I', 4, [] { return CINTCM.pen; }},
        {32, 'R', 2.5, [] { return CINTCM.interval; }},
        {36, 'L', 1, [] { return CINTCM.index_on; }},
        {40, 'I', 5, [] { return CINTCM.index_pen; }},
        {42, 'I', 6, [] { return CINTCM.index_step; }},
        {44, 'R', 0.03125, [] { return CINTCM.curve_step; }},
        {48, 'R', 0.75, [] { return CINTCM.smoothing; }},
        {52, 'L', 1, [] { return GRIDCM.lines_on; }},
        {56, 'I', 7, [] { return GRIDCM.line_pen; }},
        {58, 'R', 1.5, [] { return GRIDCM.line_x_interval; }},
        {62, 'R', 1.75, [] { return GRIDCM.line_y_interval; }},
        {66, 'L', 1, [] { return GRIDCM.ticks_on; }},
        {70, 'I', 8, [] { return GRIDCM.tick_pen; }},
        {72, 'R', 2.25, [] { return GRIDCM.tick_y_interval; }},
        {76, 'R', 2.75, [] { return GRIDCM.tick_x_interval; }},
        {80, 'R', 0.1875, [] { return GRIDCM.tick_size; }},
        {84, 'L', 1, [] { return GRIDCM.marks_on; }},
        {88, 'I', 9, [] { return GRIDCM.mark_pen; }},
        {90, 'R', 0.25, [] { return GRIDCM.mark_start; }},
        {94, 'R', 0.5, [] { return GRIDCM.mark_end; }},
        {98, 'R', 3.25, [] { return GRIDCM.mark_y_interval; }},
        {102, 'R', 3.5, [] { return GRIDCM.mark_x_interval; }},
        {106, 'L', 1, [] { return GRIDCM.annotation_on; }},
        {110, 'I', 10, [] { return GRIDCM.annotation_pen; }},
        {112, 'R', 0.625, [] { return GRIDCM.annotation_distance; }},
        {116, 'R', -0.875, [] { return GRIDCM.annotation_offset; }},
        {120, 'R', 0.09375, [] { return GRIDCM.annotation_height; }},
        {124, 'L', 1, [] { return GRIDCM.annotation_along; }},
        {128, 'R', 4.25, [] { return GRIDCM.annotation_x_interval; }},
        {132, 'R', 4.75, [] { return GRIDCM.annotation_y_interval; }},
        {136, 'L', 1, [] { return SPOTCM.on; }},
        {140, 'I', 11, [] { return SPOTCM.marker_pen; }},
        {142, 'I', 12, [] { return SPOTCM.marker; }},
        {144, 'L', 1, [] { return SPOTCM.text_on; }},
        {148, 'I', 13, [] { return SPOTCM.text_pen; }},
        {150, 'R', 0.15625, [] { return SPOTCM.text_height; }},
        {154, 'R', -0.25, [] { return SPOTCM.x_offset; }},
        {158, 'R', 0.3125, [] { return SPOTCM.up_offset; }},
        {162, 'I', 2, [] { return SPOTCM.decimals; }},
        {164, 'L', 1, [] { return SHETCM.border_on; }},
        {168, 'I', 14, [] { return SHETCM.border_pen; }},
        {170, 'L', 1, [] { return SHETCM.turned; }},
        {174, 'R', 36.5, [] { return SHETCM.width; }},
        {178, 'R', 24.25, [] { return SHETCM.height; }},
        {198, 'R', 1.25, [] { return FRAMCM.xmin; }},
        {202, 'R', 1.5, [] { return FRAMCM.ymin; }},
        {206, 'R', 35.0, [] { return FRAMCM.xmax; }},
        {210, 'R', 22.75, [] { return FRAMCM.ymax; }},
        {214, 'L', 1, [] { return FRAMCM.border_on; }},
        {218, 'I', 15, [] { return FRAMCM.border_pen; }},
    };
    std::string blocks(220, '\0');
    for (const FormatField& f : fields) {
        if (f.kind == 'L') putl(blocks, f.offset, f.value != 0);
        else if (f.kind == 'I') put16(blocks, f.offset, static_cast<int>(f.value));
        else putf(blocks, f.offset, static_cast<float>(f.value));
    }
    // The words the run keeps for itself are filled with noise.
    putf(blocks, 182, 99.0f);
    // Record 1's first word is not tested.
    write("MAP.FMT", framed(format_head(770, -5)) + framed(blocks));
    bool failed = true;
    contour::GETFMT(6, 28, "MAP.FMT", failed);
    ASSERT_FALSE(failed);
    for (const FormatField& f : fields) EXPECT_EQ(f.got(), f.value) << "offset " << f.offset;
    EXPECT_FALSE(rt::is_open(28));
}

TEST_F(Model, LogicalsAreTrueWhenTheirFirstByteIsSet) {
    std::string blocks = format_blocks();
    blocks[fmt::clip_on] = 1;            // 01 00 00 00: true
    blocks[fmt::label_on + 1] = '\xFF';  // 00 FF 00 00: false
    write("MAP.FMT", format_file(blocks));
    bool failed = true;
    contour::GETFMT(6, 28, "MAP.FMT", failed);
    ASSERT_FALSE(failed);
    EXPECT_TRUE(contour::ACLPCM.on);
    EXPECT_FALSE(contour::LABLCM.on);
}

// The scratch copy: an elevation within 0.01 of a level (multiples of the
// interval counted from 0, origin Z0 included) is raised by 0.015.
struct Nudge {
    double z0;
    float z;
    float interval;
    float expected;
};

TEST_F(Model, ScratchCopyRaisesElevationsNearALevel) {
    const Nudge cases[] = {
        {0.0, 100.005f, 2.0f, 100.02f},     // 0.005 above a level
        {0.0, 100.021f, 2.0f, 100.021f},    // more than 0.01 above
        {0.0, 99.995f, 2.0f, 100.01f},      // 0.005 below: the remainder is 0.005
        {0.0, 99.985f, 2.0f, 99.985f},      // 0.015 below: remainder 1.995
        {100.0, 0.005f, 2.0f, 0.02f},       // the origin counts
        {0.0, -3.0f, 2.0f, -3.0f},          // below zero: 1.01 above the level -4, not raised
        {0.0, -4.005f, 2.0f, -3.99f},       // 0.005 below the level -4: raised like above zero
        {0.0, -3.995f, 2.0f, -3.98f},       // 0.005 above it
        {-100.0, 99.995f, 2.0f, 100.01f},   // the origin below zero
        {0.0, 7.5f, 0.5f, 7.515f},          // another interval
    };
    for (const Nudge& c : cases) {
        SCOPED_TRACE(testing::Message() << "z " << c.z << " z0 " << c.z0 << " interval " << c.interval);
        EXPECT_EQ(rt::close_all(), rt::IOS_OK);
        ctest::Model m;
        m.z0 = c.z0;
        m.points = {{10.0f, 20.0f, 1.3f, 0, 1}, {30.0f, 40.0f, c.z, 0, 7}};
        write_model("N.HED", m);
        bool failed = true;
        contour::OPNDTM(29, 30, "N", failed);
        ASSERT_FALSE(failed);
        contour::CINTCM.interval = c.interval;
        contour::NEWPTF(31);

        std::string copy = read("SCRATCH.PNT");
        ASSERT_EQ(copy.size(), 32u);
        EXPECT_NEAR(testkit::le_f32(copy, 16 + 8), c.expected, 1e-5);
        EXPECT_EQ(testkit::le_f32(copy, 16), 30.0f);
        EXPECT_EQ(testkit::le_f32(copy, 16 + 4), 40.0f);
        EXPECT_EQ(testkit::le_i16(copy, 16 + 12), 0);
        EXPECT_EQ(testkit::le_i16(copy, 16 + 14), 7);
        EXPECT_EQ(testkit::le_f32(copy, 8), 1.3f);  // not near a level
        // The phases read the copy from now on; the model's point file is
        // closed and kept as it was.
        EXPECT_EQ(DTMCM.point_unit, 31);
        float x, y, z;
        std::int16_t t, flag;
        contour::GETPNT(2, x, y, z, t, flag);
        EXPECT_EQ(z, testkit::le_f32(copy, 16 + 8));
        EXPECT_FALSE(rt::is_open(30));
        EXPECT_EQ(read("T.PNT"), point_file(m));
    }
}

// The nudge is decided by the remainder of the absolute elevation plus 0.01
// by the interval, taken exactly, in [0, interval): elevations a few units
// in the last place either side of each bound (the remainder at 0, at 0.02
// and just short of the interval), with small and large origins.
TEST(Nudge, ElevationsAtTheBoundsAreDecidedByTheExactRemainder) {
    struct Case {
        double z0;
        float interval;
    };
    const Case cases[] = {{0.0, 5.0f}, {0.0, 2.5f}, {1000.0, 1.2f}, {-500.0, 0.5f}, {12345.678, 0.3f},
                          {0.0, 0.015f}, {2.0e7, 5.0f}, {-3.0e7, 2.0f}, {4.0e11, 2.7f}, {-1.0e13, 0.3f}};
    for (const Case& c : cases) {
        contour::DTMCM.Z0 = c.z0;
        contour::CINTCM.interval = c.interval;
        for (int level = -40; level <= 40; ++level)
            for (double bound : {0.0, 0.02, double(c.interval)}) {
                const double at = (std::floor(c.z0 / c.interval) + level) * c.interval + bound - 0.01 - c.z0;
                float z = static_cast<float>(at);
                for (int k = 0; k < 4; ++k) z = std::nextafter(z, -1.0e30f);
                for (int k = 0; k < 9; ++k, z = std::nextafter(z, 1.0e30f)) {
                    double r = std::fmod(double(z) + c.z0 + 0.01, double(c.interval));
                    if (r < 0.0) r += c.interval;
                    const float expected = r <= 0.02 ? z + 0.015f : z;
                    EXPECT_EQ(contour::nudged_elevation(z), expected)
                        << "z " << z << " z0 " << c.z0 << " interval " << c.interval;
                }
            }
    }
    contour::reset_blocks();
}

TEST_F(Model, ScratchCopyOfAModelWithoutPointsIsEmpty) {
    ctest::Model m;
    write_model("E.HED", m);
    bool failed = true;
    contour::OPNDTM(29, 30, "E", failed);
    ASSERT_FALSE(failed);
    contour::CINTCM.interval = 2.0f;
    contour::NEWPTF(31);
    EXPECT_TRUE(exists("SCRATCH.PNT"));
    EXPECT_EQ(read("SCRATCH.PNT").size(), 0u);
}

TEST_F(Model, WithoutAScratchCopyTheModelIsReadAsStored) {
    ctest::Model m;
    m.points = {{1.0f, 2.0f, 100.005f, 0, 1}};
    write_model("S.HED", m);
    std::filesystem::create_directory(folder_ + "/SCRATCH.PNT");  // nothing can be created under the name
    bool failed = true;
    contour::OPNDTM(29, 30, "S", failed);
    ASSERT_FALSE(failed);
    contour::CINTCM.interval = 2.0f;
    contour::NEWPTF(31);
    EXPECT_EQ(DTMCM.point_unit, 30);
    float x, y, z;
    std::int16_t t, flag;
    contour::GETPNT(1, x, y, z, t, flag);
    EXPECT_EQ(z, 100.005f);
}

TEST_F(Model, ScratchCopyNeverReplacesAModelPointFileOfItsName) {
    ctest::Model m;
    m.point_file = "scratch.pnt";
    m.points = {{1.0f, 2.0f, 100.005f, 0, 1}};
    write("S.HED", header_file(m));
    write("SCRATCH.PNT", point_file(m));
    write(m.triangle_file, triangle_file(m));
    bool failed = true;
    contour::OPNDTM(29, 30, "S", failed);
    ASSERT_FALSE(failed);
    contour::CINTCM.interval = 2.0f;
    contour::NEWPTF(31);
    EXPECT_EQ(DTMCM.point_unit, 30);
    EXPECT_EQ(read("SCRATCH.PNT"), point_file(m));
}

// The interval against the model's elevations: the levels from the lowest to
// the highest must be counted in 16 bits and each must be a 32-bit real of
// its own (high above the origin, a hundredth of a foot is lost in the bits).
TEST_F(Model, IntervalMustSuitTheModelsElevations) {
    struct Case {
        double z0;
        float zmin, zmax, interval;
        bool accepted;
    };
    const Case cases[] = {
        {100.0, 0.0f, 15.0f, 2.0f, true},
        {100.0, 0.0f, 15.0f, 0.001f, true},       // 15,111 levels
        {100.0, 0.0f, 15.0f, 0.0004f, false},     // 37,775 levels
        {1.0e6, 0.0f, 15.0f, 0.01f, false},       // 32-bit reals near 1E6 are 0.06 apart
        {1.0e6, 0.0f, 15.0f, 1.0f, true},
        {-5000.0, -10.0f, 10.0f, 0.1f, true},     // below zero alike
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.z0 << " " << c.interval);
        DTMCM.Z0 = c.z0;
        DTMCM.ZMIN = c.zmin;
        DTMCM.ZMAX = c.zmax;
        std::string b = format_blocks();
        putf(b, fmt::interval, c.interval);
        write("I.FMT", format_file(b));
        bool failed = !c.accepted;
        contour::GETFMT(6, 28, "I.FMT", failed);
        EXPECT_EQ(failed, !c.accepted);
    }
}

}  // namespace
