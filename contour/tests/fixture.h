// In-process tests run in a fresh job folder with the prepared data folder
// as the DOS root; every block and unit starts afresh for each case.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "contour/levels.h"
#include "contour/model.h"
#include "contour/run.h"
#include "contour/smoothing.h"
#include "contour/store.h"
#include "contour/tests/testfiles.h"
#include "graphics/kernel.h"
#include "graphics/picwriter.h"
#include "runtime/units.h"
#include "services/messages.h"
#include "tools/testkit/folder.h"
#include "tools/testkit/testkit.h"

namespace ctest {

class JobFolder : public testkit::TempFolderTest {
protected:
    void SetUp() override {
        EXPECT_EQ(rt::close_all(), rt::IOS_OK);
        setenv("DOS_ROOT", SUITE_DOS_DIR, 1);
        TempFolderTest::SetUp();
        contour::reset_blocks();
        // Messages by number need the message file; the severities CONTOUR
        // reports in these cases never end the run.
        if (std::filesystem::exists(std::string(SUITE_DOS_DIR) + "/ERRMSG.$CT"))
            svc::OPNERR(contour::unit::messages, "ERRMSG.$CT", 0, contour::unit::screen);
    }
    void TearDown() override {
        EXPECT_EQ(rt::close_all(), rt::IOS_OK);
        TempFolderTest::TearDown();
    }

    void write(const std::string& name, const std::string& bytes) { testkit::write_file(folder_ + "/" + name, bytes); }
    // A file as it is on disk once the run's buffers are written out.
    std::string read(const std::string& name) {
        EXPECT_EQ(rt::flush_all(), rt::IOS_OK);
        return testkit::read_file(folder_ + "/" + name);
    }
    bool exists(const std::string& name) { return std::filesystem::exists(folder_ + "/" + name); }
};

// A map set up as the questions leave it, with its picture started: the
// lower-left corner (relative to the origin), the up angle and azimuth in
// degrees as the quadrant table gives them, the scale; a 17 by 11 sheet with
// the frame an inch inside it, and the contour store open.
class MapFolder : public JobFolder {
protected:
    using Segment4 = contour::Segment4;

    void start_map(float scale, float x0 = 0.0f, float y0 = 0.0f, double up_deg = 90.0, double azimuth_deg = 0.0) {
        namespace c = contour;
        up_deg_ = up_deg;
        azimuth_deg_ = azimuth_deg;
        c::MAPWCM.up_angle = static_cast<float>(up_deg) * 0.0174533f;
        c::MAPWCM.up_azimuth = static_cast<float>(azimuth_deg) * 0.0174533f;
        c::MAPWCM.scale = scale;
        c::MAPWCM.corner_x[0] = x0;
        c::MAPWCM.corner_y[0] = y0;
        c::FRAMCM = {1.0f, 1.0f, 16.0f, 10.0f, false, 0};
        c::SHETCM.width = 17.0f;
        c::SHETCM.height = 11.0f;
        if (!(c::CINTCM.interval > 0.0f)) c::CINTCM.interval = 2.0f;
        c::window_corners();
        gfx::MFSTCM = {};
        c::GRFNIT(c::unit::picture, "MAP.PIC", c::unit::font);
        c::OPNCON(c::unit::conhed, c::unit::conpnt);
    }
    // Writes the model's three files and opens it as the run does.
    void open_model(const Model& m) {
        write("T.HED", header_file(m));
        write("T.PNT", point_file(m));
        write("T.TRI", triangle_file(m));
        bool failed = true;
        contour::OPNDTM(contour::unit::triangles, contour::unit::points, "T", failed);
        ASSERT_FALSE(failed);
    }
    // Stores a contour through the points as the threading leaves it: one
    // segment from each point to the next.
    void store_polyline(const std::vector<std::array<float, 2>>& points, float elevation, bool closed = false) {
        struct contour::CLINCM& c = contour::CLINCM;
        c.first_record = static_cast<std::int16_t>(c.nrecords + 1);
        c.nsegments = 0;
        c.elevation = elevation;
        c.closed = closed;
        c.xmin = c.xmax = points.front()[0];
        c.ymin = c.ymax = points.front()[1];
        c.top = 0;
        c.last_x = points.front()[0];
        c.last_y = points.front()[1];
        for (std::size_t i = 1; i < points.size(); ++i) contour::CONPNT(points[i][0], points[i][1]);
        contour::DMPCON();
        c.ncontours = static_cast<std::int16_t>(c.ncontours + 1);
        contour::PUTCON(c.ncontours);
    }
    // The segments of stored contour c.
    std::vector<Segment4> segments_of(std::int16_t contour) {
        contour::GETCON(contour);
        std::vector<Segment4> out;
        for (std::int16_t k = 1; k <= contour::CLINCM.nsegments; ++k) {
            Segment4 s;
            contour::GCONLN(k, s);
            out.push_back(s);
        }
        return out;
    }
    // The map started afresh as the last start_map left it, its picture,
    // store and clear boxes empty.
    void restart_map() {
        namespace c = contour;
        if (gfx::MFSTCM.file_open && rt::is_open(c::unit::picture)) gfx::G3END();
        for (std::int16_t u : {c::unit::conhed, c::unit::conpnt, c::unit::annclp}) {
            if (rt::is_open(u)) {
                EXPECT_EQ(rt::close(u, true), rt::IOS_OK);
            }
        }
        c::CLINCM = {};
        c::ACLPCM.nboxes = 0;
        start_map(c::MAPWCM.scale, c::MAPWCM.corner_x[0], c::MAPWCM.corner_y[0], up_deg_, azimuth_deg_);
    }
    // Ends the picture and returns the file's bytes.
    std::string end_map() {
        gfx::G3END();
        return read("MAP.PIC");
    }

private:
    double up_deg_ = 90.0, azimuth_deg_ = 0.0;
};

}  // namespace ctest
