// The fixture of the tests that work in a folder of their own: each case
// starts in a fresh temporary folder and goes back to the folder it started
// in at its end. The folders are removed when the test program ends (see
// make_temp_dir). A fixture with more to set up derives from it and calls
// its SetUp first and its TearDown last.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace testkit {

class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes a folder of that name in the case's folder; returns its path.
    std::string subfolder(const std::string& name) const;

    std::string folder_;  // the case's folder, the working folder while it runs

private:
    std::string previous_;
};

}  // namespace testkit
