#include <gtest/gtest.h>

#include "tools/tabletsim/session.h"
#include "tools/testkit/terminal.h"

namespace {

tabletsim::TabletFormat shipped_format(const std::string& name) {
    tabletsim::TabletFormat f;
    std::string error;
    if (!tabletsim::read_format(testkit::dos_dir() + "/" + name, testkit::dos_dir(), f, error))
        ADD_FAILURE() << error;
    return f;
}

TEST(Smoke, Runs) {
    testkit::RunSpec spec;
    spec.program = "digit";
    spec.input = "OUT.DAT\n";
    tabletsim::Session s(spec, shipped_format("TABLET.DEF"), 3000);
    EXPECT_TRUE(s.wait_port("\x1b%P\r"));
    EXPECT_TRUE(s.wait_screen("LOWER LEFT CORNER"));
    s.pick(1000, 1000, 0);
    EXPECT_TRUE(s.wait_screen("LOWER RIGHT CORNER"));
    s.pick(5000, 1000, 0);
    EXPECT_TRUE(s.wait_screen("UPPER RIGHT CORNER"));
    s.pick(5000, 8000, 0);
    EXPECT_TRUE(s.wait_screen("UPPER LEFT CORNER"));
    s.pick(1000, 8000, 0);
    EXPECT_TRUE(s.wait_screen("Digitize first point"));
    s.pick(6000, 1000, 0);
    EXPECT_TRUE(s.wait_screen("Enter EASTING coordinate > "));
    s.type("1000\n");
    EXPECT_TRUE(s.wait_screen("Enter NORTHING coordinate > "));
    s.type("2000\n");
    EXPECT_TRUE(s.wait_screen("Digitize second point"));
    s.pick(9000, 5000, 0);
    s.type("1300\n2400\n");
    EXPECT_TRUE(s.wait_screen("SELECT MENU ITEM"));
    s.pick(4500, 6500, 0);
    auto r = s.finish(10);
    testkit::Terminal t(r.output);
    std::cout << t.dump() << "\n" << s.port() << "\n" << r.exit_status << "\n";
}

}  // namespace
