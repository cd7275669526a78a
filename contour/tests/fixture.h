// In-process tests run in a fresh job folder with the prepared data folder
// as the DOS root; every block and unit starts afresh for each case.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "contour/levels.h"
#include "contour/model.h"
#include "contour/run.h"
#include "contour/smoothing.h"
#include "contour/store.h"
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
        contour::DTMCM = {};
        contour::DTMNCM = {};
        contour::ACLPCM = {};
        contour::LABLCM = {};
        contour::CINTCM = {};
        contour::GRIDCM = {};
        contour::SPOTCM = {};
        contour::SHETCM = {};
        contour::FRAMCM = {};
        contour::MAPWCM = {};
        contour::INWNCM = {};
        contour::run_inputs = {};
        contour::LEVLCM = {};
        contour::CLINCM = {};
        contour::SMTHCM = {};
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

}  // namespace ctest
