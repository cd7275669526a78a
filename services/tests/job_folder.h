// A fresh job folder for each test, an empty DOS root, UTC, and every block
// of the services back in its start state.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "runtime/units.h"
#include "services/hooks.h"
#include "services/lognames.h"
#include "services/messages.h"
#include "services/parscm.h"
#include "tools/testkit/folder.h"
#include "tools/testkit/testkit.h"

class JobFolder : public testkit::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        root_ = testkit::make_temp_dir();
        setenv("DOS_ROOT", root_.c_str(), 1);
        setenv("TZ", "UTC", 1);
        unsetenv("SOURCE_DATE_EPOCH");
        svc::ENVTCM = {};
        svc::EMSGCM = {};
        svc::MONTCM = {};
        svc::HDNGCM = {};
        svc::PARSCM = {};
        svc::hooks = {};
    }

    void TearDown() override {
        for (int unit = 7; unit <= 40; ++unit)
            if (rt::is_open(unit)) { EXPECT_EQ(rt::close(unit), rt::IOS_OK); }
        unsetenv("SOURCE_DATE_EPOCH");
        TempFolderTest::TearDown();
    }

    void put(const std::string& name, const std::string& bytes) { testkit::write_file(folder_ + "/" + name, bytes); }
    std::string file(const std::string& name) { return testkit::read_file(folder_ + "/" + name); }
    bool has(const std::string& name) { return access((folder_ + "/" + name).c_str(), F_OK) == 0; }
    // Closes the unit so that what was written to it is in its file.
    std::string closed(int unit, const std::string& name) {
        EXPECT_EQ(rt::close(unit), rt::IOS_OK);
        return file(name);
    }

    std::string root_;
};

// One record of the message file, from its layout: form and severity as
// little-endian 16-bit words, then the text blank-padded to 80 characters.
inline std::string message_record(int form, int severity, const std::string& text) {
    std::string r;
    r += static_cast<char>(form & 0xFF);
    r += static_cast<char>((form >> 8) & 0xFF);
    r += static_cast<char>(severity & 0xFF);
    r += static_cast<char>((severity >> 8) & 0xFF);
    r += text;
    r.resize(84, ' ');
    return r;
}
