// The section file read by EARTH: TANOR's existing-ground sections with a
// template before them and the end card after them pair into sections with
// no pairing message, and EARTH's listing shows the points digitized.
#include <string>
#include <vector>

#include "earth/tests/earth_files.h"
#include "tanor/tests/tanor_run.h"

namespace {

using namespace tanor_test;
namespace et = earth_test;

// Three sections of ground between elevations 100 and 100.4: 12+34.50 (four
// points, a continuation line), 13+00 (three, one line) and 14+00 (five).
std::string digitized_sections() {
    Tanor t;
    t.scale();
    t.start("1234.5", {5000, 5000}, "100.3", {5500, 5000}, "100", {4500, 5000});
    for (const long x : {4700, 5000, 5500}) t.point({x, 5000}, 1);
    t.end_section();
    t.start("1300", {5000, 5000}, "100.2", {5600, 5000}, "100.4", {4400, 5000});
    for (const long x : {4800, 5600}) t.point({x, 5000}, 2);
    t.end_section();
    t.start("1400", {5000, 5000}, "100", {5500, 5000}, "100", {4500, 5000});
    const struct {
        long x;
        int button;
    } points[] = {{4750, 1}, {5000, 3}, {5250, 2}, {5500, 3}};
    for (const auto& p : points) t.point({p.x, 5000}, p.button);
    t.end_section();
    const auto r = t.end_run();
    EXPECT_EQ(r.exit_status, 0);
    return r.files.at("SECT.DAT");
}

TEST(Earth, PairsEverySectionAndListsItsPoints) {
    const std::string sections = digitized_sections();
    ASSERT_EQ(sections,
              " EXIST      1234.50    -50.00    100.00    -30.00    100.10      0.00    100.20\n"
              " *                      50.00    100.30\n"
              " EXIST      1300.00    -60.00    100.40    -20.00    100.30     60.00    100.20\n"
              " EXIST      1400.00    -50.00    100.00    -25.00    100.10      0.00    100.10\n"
              " *                      25.00    100.00     50.00    100.00\n");
    // A level road 20 wide with slopes of 1 to 1, the digitized sections,
    // a level grade at elevation 100 for the road, the end of the input and
    // the listing.
    const std::string input = "LEFTCUT 1 100\nRIGHTCUT 1 100\nLEFTFILL 1 100\nRIGHTFILL 1 100\n"
                              "TEMPLATE 0 -10 0 10 0\n" +
                              sections + "GRADE 1200 100 1400 100\nPROFILE 1300 100 0\nEND\nLISTING\nEND\n";
    const auto r = et::run_earth(et::new_work(), {{"ROAD.INP", input}});
    EXPECT_EQ(r.exit_status, 0) << r.output;
    const std::string report = et::report_of(r);
    // No message of any kind: every section is paired with the template.
    for (const std::string prefix : {"***ERROR***", "**WARNING**", "***SEVERE**"}) {
        EXPECT_EQ(et::count_of(report, prefix), 0) << prefix << "\n" << report;
        EXPECT_EQ(et::count_of(r.output, prefix), 0) << prefix << "\n" << r.output;
    }
    EXPECT_EQ(et::count_of(report, "EXISTING GROUND"), 3) << report;
    // The listing's lines, from its layouts: the station line, and rows of
    // four offset/elevation pairs "(5X,2F8.1,3X,2F8.1,3X,2F8.1,3X,2F8.1)".
    const std::string heading = "       OFFSET    ELEV     OFFSET    ELEV     OFFSET    ELEV     OFFSET    ELEV";
    const std::vector<std::vector<std::string>> listed = {
        {"            -------------------- STATION    12+34.50 --------------------", "",
         "                                   EXISTING GROUND", heading,
         "        -50.0   100.0      -30.0   100.1        0.0   100.2       50.0   100.3"},
        {"            -------------------- STATION    13+ 0.00 --------------------", "",
         "                                   EXISTING GROUND", heading,
         "        -60.0   100.4      -20.0   100.3       60.0   100.2"},
        {"            -------------------- STATION    14+ 0.00 --------------------", "",
         "                                   EXISTING GROUND", heading,
         "        -50.0   100.0      -25.0   100.1        0.0   100.1       25.0   100.0",
         "         50.0   100.0"},
    };
    const auto lines = et::lines_of(report);
    for (const auto& want : listed) {
        bool found = false;
        for (std::size_t i = 0; i + want.size() <= lines.size() && !found; ++i)
            found = std::equal(want.begin(), want.end(), lines.begin() + static_cast<long>(i));
        EXPECT_TRUE(found) << want.front() << "\n" << report;
    }
}

}  // namespace
