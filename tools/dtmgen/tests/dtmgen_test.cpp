// dtmgen: the files it writes, taken apart at the layouts' offsets, and the
// sources it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/testkit/bytes.h"
#include "tools/testkit/testkit.h"

namespace {

using testkit::le_f32;
using testkit::le_f64;
using testkit::le_i16;
using testkit::le_u32;

// The records of a binary sequential file, each checked for its framing.
std::vector<std::string> records(const std::string& file) {
    // A record's length word counts the whole record, its own 4 bytes and the closing copy
    // included. A record of 80 data bytes thus has length 88, its data begins at at + 4 and is len
    // - 8 bytes long, and the next record begins at at + 88.
    std::vector<std::string> out;
    for (std::size_t at = 0; at < file.size();) {
        std::uint32_t len = le_u32(file, at);
        EXPECT_LE(at + len, file.size());
        // EXPECT_LE only notes the failure and goes on, so this break is what keeps the reads
        // below from running past the end of the file.
        if (at + len > file.size()) break;
        EXPECT_EQ(le_u32(file, at + len - 4), len);
        out.push_back(file.substr(at + 4, len - 8));
        at += len;
    }
    return out;
}

// The result lists the files in the run's folder afterwards, the source among them; the test of
// faulty sources relies on that when it counts them.
testkit::RunResult dtmgen(const std::string& kind, const std::string& source) {
    testkit::RunSpec spec;
    spec.program = DTMGEN;
    spec.args = {kind, "source.txt", "."};
    spec.files = {{"source.txt", source}};
    return testkit::run(spec);
}

// A square of four points cut into two triangles along 1-3, and a fifth
// point in the middle of a fan of four triangles around it:
//   4-------3
//   | \ 4 / |
//   | 1 5 3 |
//   | / 2 \ |
//   1-------2
const char* kFan =
    "# a fan around point 5\n"
    "name FAN\n"
    "origin 1000.5 2000.25 100   # X0 Y0 Z0\n"
    "spare 9\n"
    "point 0 0 1.5\n"
    "point 10 0 2.5\n"
    "point 10 10 3.5\n"
    "point 0 10 -0.5\n"
    "point 5 5 7.25\n"
    "triangle 1 5 4\n"
    "triangle 1 2 5\n"
    "triangle 2 3 5\n"
    "triangle 3 4 5\n";

TEST(Dtmgen, ModelFilesCarryTheCountsNeighboursAndFlags) {
    testkit::RunResult r = dtmgen("model", kFan);
    ASSERT_EQ(r.exit_status, 0) << r.errors;
    auto head = records(r.files["FAN.HED"]);
    ASSERT_EQ(head.size(), 2u);
    ASSERT_EQ(head[0].size(), 80u);
    // Each name is filled with blanks to 40 characters: FAN.PNT has 7 and takes 33 more, so the
    // second name begins at byte 40.
    EXPECT_EQ(head[0], std::string("FAN.PNT") + std::string(33, ' ') + "FAN.TRI" + std::string(33, ' '));
    ASSERT_EQ(head[1].size(), 38u);
    EXPECT_EQ(le_f64(head[1], 0), 1000.5);
    EXPECT_EQ(le_f64(head[1], 8), 2000.25);
    EXPECT_EQ(le_f64(head[1], 16), 100.0);
    EXPECT_EQ(le_i16(head[1], 24), 5);
    EXPECT_EQ(le_i16(head[1], 26), 4);
    EXPECT_EQ(le_i16(head[1], 28), 9);
    // The lowest and the highest Z of the points, -0.5 at point 4 and 7.25 at point 5. The fields
    // are packed: three 2-byte words from byte 24 put these reals at 30 and 34, and 34 + 4 gives
    // the 38 bytes.
    EXPECT_EQ(le_f32(head[1], 30), -0.5f);
    EXPECT_EQ(le_f32(head[1], 34), 7.25f);

    // Points: X, Y, Z, the first triangle that has the point, the flag (0
    // only for point 5, which every edge around it shares with two triangles).
    const std::string& pnt = r.files["FAN.PNT"];
    // The point file has no framing, so its size is just the points times 16 bytes, three 4-byte
    // reals and two 2-byte words, and point n begins at 16 * (n - 1).
    ASSERT_EQ(pnt.size(), 5u * 16);
    struct P {
        float x, y, z;
        int triangle, flag;
    };
    // The first triangle goes by the order of the source, not by the order of vertices: point 3 is
    // in triangles 3 and 4 and gets 3, while point 4 is in 1 and 4 and gets 1.
    const P points[] = {{0, 0, 1.5f, 1, 1}, {10, 0, 2.5f, 2, 1}, {10, 10, 3.5f, 3, 1}, {0, 10, -0.5f, 1, 1},
                        {5, 5, 7.25f, 1, 0}};
    for (int n = 0; n < 5; ++n) {
        SCOPED_TRACE(n + 1);
        EXPECT_EQ(le_f32(pnt, 16 * n), points[n].x);
        EXPECT_EQ(le_f32(pnt, 16 * n + 4), points[n].y);
        EXPECT_EQ(le_f32(pnt, 16 * n + 8), points[n].z);
        EXPECT_EQ(le_i16(pnt, 16 * n + 12), points[n].triangle);
        EXPECT_EQ(le_i16(pnt, 16 * n + 14), points[n].flag);
    }
    // Triangles: vertices, then the neighbours across V1-V2, V2-V3, V3-V1.
    const std::string& tri = r.files["FAN.TRI"];
    ASSERT_EQ(tri.size(), 4u * 12);
    // A 0 stands for an edge on the border. Triangle 1 has the vertices 1 5 4: edge 1-5 is shared
    // with triangle 2, edge 5-4 with triangle 4, and edge 4-1 is a side of the square, which gives
    // 2, 4, 0.
    const int expected[4][6] = {{1, 5, 4, 2, 4, 0}, {1, 2, 5, 0, 3, 1}, {2, 3, 5, 0, 4, 2}, {3, 4, 5, 0, 1, 3}};
    for (int t = 0; t < 4; ++t)
        for (int k = 0; k < 6; ++k) EXPECT_EQ(le_i16(tri, 12 * t + 2 * k), expected[t][k]) << "triangle " << t + 1 << " word " << k;
}

TEST(Dtmgen, GivenFlagsAndFileNamesAreKept) {
    testkit::RunResult r = dtmgen("model",
                                  "name M\norigin 0 0 0\npoint_file PTS.DAT\ntriangle_file TRS.DAT\n"
                                  "point 0 0 1 3\npoint 1 0 1\npoint 0 1 1\ntriangle 1 2 3\n");
    ASSERT_EQ(r.exit_status, 0) << r.errors;
    auto head = records(r.files["M.HED"]);
    ASSERT_EQ(head.size(), 2u);
    // The eighth character is checked too, so that the name must be followed by its blank filling.
    EXPECT_EQ(head[0].substr(0, 8), "PTS.DAT ");
    EXPECT_EQ(head[0].substr(40, 8), "TRS.DAT ");
    // The fourth value of a point line is its flag, kept as given. The second point has none and
    // gets 1, as its edges belong to the single triangle and so lie on the border.
    EXPECT_EQ(le_i16(r.files["PTS.DAT"], 14), 3);
    EXPECT_EQ(le_i16(r.files["PTS.DAT"], 16 + 14), 1);
    EXPECT_EQ(r.files["TRS.DAT"].size(), 12u);
}

TEST(Dtmgen, FormatFieldsLandAtTheirOffsets) {
    testkit::RunResult r = dtmgen("format",
                                  "name MAP.FMT\nfirst_word 7\nclip yes\nclip_margin 0.25\ninterval 2.5\n"
                                  "index_step 5\ngrid_y_interval 1.5\nannotation_y_interval 4.75\n"
                                  "spot_decimals 2\nturned yes\nsheet_height 11\nwindow_pen 6\n");
    ASSERT_EQ(r.exit_status, 0) << r.errors;
    auto recs = records(r.files["MAP.FMT"]);
    ASSERT_EQ(recs.size(), 2u);
    ASSERT_EQ(recs[0].size(), 4u);
    EXPECT_EQ(le_i16(recs[0], 0), 7);
    // The source does not contain 770, so this word comes from the tool and not from a keyword.
    EXPECT_EQ(le_i16(recs[0], 2), 770);
    const std::string& b = recs[1];
    ASSERT_EQ(b.size(), 220u);
    // A yes is stored as 0xFF in a 4-byte word, here for clip and at byte 170 for turned. The
    // other values given all differ from one another, so a field that landed at another's offset
    // would be noticed.
    EXPECT_EQ(le_u32(b, 0), 0xFFu);
    EXPECT_EQ(le_f32(b, 8), 0.25f);
    EXPECT_EQ(le_f32(b, 32), 2.5f);
    EXPECT_EQ(le_i16(b, 42), 5);
    EXPECT_EQ(le_f32(b, 62), 1.5f);
    EXPECT_EQ(le_f32(b, 132), 4.75f);
    EXPECT_EQ(le_i16(b, 162), 2);
    EXPECT_EQ(le_u32(b, 170), 0xFFu);
    EXPECT_EQ(le_f32(b, 178), 11.0f);
    // This is the record's last field: 218 + 2 makes the 220 bytes.
    EXPECT_EQ(le_i16(b, 218), 6);
    // Fields not given are zero.
    EXPECT_EQ(le_u32(b, 12), 0u);
    // Bytes 174 to 177 lie between turned at 170 and sheet_height at 178, both of them given, so a
    // zero here also shows that neither spills over.
    EXPECT_EQ(le_f32(b, 174), 0.0f);
}

TEST(Dtmgen, FaultySourcesWriteNothing) {
    struct Case {
        const char* kind;
        const char* source;
        const char* complaint;
    };
    // The third entry is a piece of the message, not all of it. Some sources lack more than the
    // fault they are for: the one with bump has no origin either, yet the unknown keyword must be
    // named. The label_pen values all read as numbers but do not fit a 16-bit word: 1.5 is not
    // whole, 40000 is above 32767, and nan would slip through a check made only of "too small" and
    // "too large" comparisons.
    const Case cases[] = {
        {"model", "name M\npoint 0 0 0\n", "no origin"},
        {"model", "origin 0 0 0\npoint 0 0 0\n", "no name"},
        {"model", "name M\norigin 0 0 0\npoint 0 0 0\npoint 1 0 0\ntriangle 1 2 3\n", "vertex 3"},
        {"model", "name M\norigin 0 0 0\npoint 0 0 0\npoint 1 0 0\npoint 0 1 0\ntriangle 1 1 2\n", "twice"},
        {"model",
         "name M\norigin 0 0 0\npoint 0 0 0\npoint 1 0 0\npoint 0 1 0\npoint 1 1 0\npoint 2 2 0\n"
         "triangle 1 2 3\ntriangle 1 2 4\ntriangle 1 2 5\n",
         "more than two"},
        {"model", "name M\norigin 0 0\n", "wrong number"},
        {"model", "name M\norigin 0 0 x\n", "not a number"},
        {"model", "name M\nbump 1\n", "unknown keyword"},
        {"format", "name F\ninterval two\n", "not a number"},
        {"format", "name F\nclip maybe\n", "yes or no"},
        {"format", "name F\ncolour 3\n", "unknown field"},
        {"format", "name F\ninterval 1\ninterval 2\n", "twice"},
        {"format", "name F\nlabel_pen 1.5\n", "16-bit"},
        {"format", "name F\nlabel_pen 40000\n", "16-bit"},
        {"format", "name F\nlabel_pen 1e30\n", "16-bit"},
        {"format", "name F\nlabel_pen nan\n", "16-bit"},
        {"format", "interval 1\n", "no name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        testkit::RunResult r = dtmgen(c.kind, c.source);
        EXPECT_EQ(r.exit_status, 1);
        EXPECT_NE(r.errors.find(c.complaint), std::string::npos) << r.errors;
        // A header or point file left behind by a run that failed halfway would raise this count
        // above one.
        EXPECT_EQ(r.files.size(), 1u) << "only the source is left";
    }
}

}  // namespace
