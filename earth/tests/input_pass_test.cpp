// The input pass run end to end: the program in a job folder with an input
// file of cards and the answers typed; the database decoded with the record
// layouts, the listing compared line by line.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "earth/message_numbers.h"
#include "earth/tests/earth_files.h"

namespace {

namespace et = earth_test;
namespace msg = earth::msg;
using namespace earth_test;

// Cards for an input pass; the output pass only ends the run.
std::string with_end(const std::string& cards) { return cards + "END\nEND\n"; }

// One run seen from all sides: exit status and files, the decoded database, and the listing both
// as one text, for searching and counting, and as lines, for comparing rows.
struct Pass {
    testkit::RunResult result;
    Database db;
    std::string report;
    std::vector<std::string> listing;
};

// Adds no END cards of its own, so that a test can also end its deck with STOP or with nothing at
// all.
Pass pass(const std::string& cards) {
    Pass r;
    r.result = et::run_cards(cards);
    r.db = et::decode_database(et::database_of(r.result));
    r.report = et::report_of(r.result);
    r.listing = lines_of(r.report);
    return r;
}

// ---- The sample road ----

std::string sample() { return testkit::read_file(std::string(SUITE_SOURCE_DIR) + "/data/earth/ROAD.INP"); }

// Grade elevation of the sample road at a continuous distance: a grade from
// 100.0 at 0 to 101.0 at 450 with a crest curve of 200 at its point of
// intersection (200, 103.0), worked out as the textbook parabola from the
// beginning of the curve: y = y_BVC + g1 x + (g2 - g1) x^2 / 2L.
double sample_grade(double d) {
    // The end lies at 450 and not at its station 500, because distances run on through the
    // equation. The slopes are 0.015 and -0.008.
    const double g1 = (103.0 - 100.0) / 200.0, g2 = (101.0 - 103.0) / 250.0, length = 200.0;
    const double bvc = 200.0 - length / 2, evc = 200.0 + length / 2;
    // The curve starts at 100, half its length before the point of intersection, at 103 - 1.5 =
    // 101.5.
    const double y_bvc = 103.0 - g1 * length / 2;
    // At the ends of the curve the tangent and the parabola give the same elevation, so it does
    // not matter which of them takes the boundary.
    if (d <= bvc) return 100.0 + g1 * d;
    if (d >= evc) return 103.0 + g2 * (d - 200.0);
    const double x = d - bvc;
    return y_bvc + g1 * x + (g2 - g1) * x * x / (2 * length);
}

// Follows the sample deck through the whole run: the files left, the header, the profile and the
// section records, and then the start and end of the listing.
TEST(NewProject, TheSampleRoadGoesIntoTheDatabase) {
    const std::string cards = sample();
    Pass r = pass(cards);
    EXPECT_EQ(r.result.exit_status, 0);
    EXPECT_TRUE(r.result.output.ends_with(kOk)) << r.result.output;
    // The scratch file is gone with the run.
    std::vector<std::string> left;
    for (const auto& [name, bytes] : r.result.files) left.push_back(name);
    EXPECT_EQ(left, (std::vector<std::string>{"ROAD.DB", "ROAD.INP", "ROAD.LST"}));

    // Header record: the equation, the range, the units; shrink and swell
    // from the output card; no error.
    ASSERT_EQ(r.db.records, 8u);
    const auto& h = r.db.header;
    EXPECT_EQ(h.equations, 1);
    EXPECT_FLOAT_EQ(h.ahead[0], 300.0f);
    // Back station 250 less ahead station 300: the amount to add to a station beyond the equation
    // to get its distance.
    EXPECT_FLOAT_EQ(h.back_minus_ahead[0], -50.0f);
    EXPECT_FLOAT_EQ(h.lowest, 0.0f);
    // The highest station as it is written on the cards, not the distance of 450.
    EXPECT_FLOAT_EQ(h.highest, 500.0f);
    EXPECT_FLOAT_EQ(h.vertical_shift, 0.0f);
    EXPECT_FLOAT_EQ(h.horizontal_shift, 0.0f);
    EXPECT_FALSE(h.error);
    EXPECT_EQ(h.last_record, 8);
    EXPECT_EQ(h.length_name, "ft");
    EXPECT_EQ(h.volume_name, "yd");
    EXPECT_EQ(h.haul_name, "yd-mi");
    expect_floats(h.factors, {3, 9, 27, 5280}, "factors");
    EXPECT_EQ(h.reserved, 0);
    EXPECT_FALSE(h.page_per_report);
    // These come from a card of the output pass, so finding them here shows that the header was
    // saved again at the end of that pass.
    EXPECT_FLOAT_EQ(h.shrink, 0.9f);
    EXPECT_FLOAT_EQ(h.swell, 1.1f);
    EXPECT_TRUE(h.grade_defined);
    EXPECT_FALSE(h.detail_report);

    // Profile record: the grade, then the one profile point.
    EXPECT_EQ(r.db.profile_count, 8);
    // Start station and elevation, end station and elevation, then station, elevation and curve
    // length of the point. Stations are kept as given: the end is 500 here although its distance
    // is 450.
    expect_floats(std::vector<float>(r.db.profile.begin(), r.db.profile.begin() + 7), {0, 100, 500, 101, 200, 103, 200}, "profile");

    // Section records.
    const std::vector<std::vector<float>> existing = {
        {-60, 101.0f, -30, 100.6f, 0, 100.2f, 30, 99.9f, 60, 99.5f},
        {-60, 102.4f, -30, 101.8f, 0, 101.0f, 30, 100.5f, 60, 100.1f},
        {-60, 103.5f, -30, 102.6f, 0, 101.9f, 30, 101.2f, 60, 100.4f},
        {-60, 104.2f, -30, 103.1f, 0, 102.3f, 30, 101.4f, 60, 100.8f},
        {-60, 103.0f, -30, 102.2f, 0, 101.6f, 30, 100.9f, 60, 100.3f},
        {-60, 101.8f, -30, 101.1f, 0, 100.5f, 30, 99.8f, 60, 99.2f},
    };
    ASSERT_EQ(r.db.sections.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        const auto& s = r.db.sections[i];
        const float station = 100.0f * static_cast<float>(i);
        EXPECT_FLOAT_EQ(s.station, station);
        std::vector<float> off, elev;
        // The list above holds offset and elevation in turn, as the cards do, while the record
        // keeps them in two separate rows.
        for (std::size_t k = 0; k < existing[i].size(); k += 2) {
            off.push_back(existing[i][k]);
            elev.push_back(existing[i][k + 1]);
        }
        expect_floats(s.existing_offsets, off, "existing offsets");
        expect_floats(s.existing_elevations, elev, "existing elevations");
        // The mirrored half template.
        expect_floats(s.finished_offsets, {-12, 0, 12}, "finished offsets");
        // The outer points repeat the same elevation on both sides and the centre point occurs
        // once.
        expect_floats(s.finished_elevations, {-0.24f, 0, -0.24f}, "finished elevations");
        EXPECT_TRUE(s.existing_given);
        EXPECT_TRUE(s.finished_given);
        // Fill 2:1 for 30, cut 1.5:1 for 20, extensions 5.
        expect_floats(s.slope_tables[0], {-0.5f, 0, 0, 0, 30, 0, 0, 0}, "left fill");
        // A ratio is stored as its inverse, 1.5:1 as 0.667, positive for a cut and negative for a
        // fill. The first four slots are slopes and the last four the widths they apply to.
        expect_floats(s.slope_tables[1], {1 / 1.5f, 0, 0, 0, 20, 0, 0, 0}, "left cut");
        expect_floats(s.slope_tables[2], {-0.5f, 0, 0, 0, 30, 0, 0, 0}, "right fill");
        expect_floats(s.slope_tables[3], {1 / 1.5f, 0, 0, 0, 20, 0, 0, 0}, "right cut");
        // One pair in each table, in the order left fill, left cut, right fill, right cut.
        EXPECT_EQ(s.slope_pairs, (std::array<int, 4>{1, 1, 1, 1}));
        expect_floats(s.extensions, {5, 5, 5, 5}, "extensions");
        // Offsets in the first five slots and the values paired with them in the last five.
        expect_floats(s.left_ditch, {-6, -4, 0, 0, 0, -2, -2, 0, 0, 0}, "left ditch");
        expect_floats(s.right_ditch, {4, 6, 0, 0, 0, -2, -2, 0, 0, 0}, "right ditch");
        EXPECT_EQ(s.left_ditch_pairs, 2);
        EXPECT_EQ(s.right_ditch_pairs, 2);
        // Beyond the equation (3+00 ahead is 2+50 back) distances lag 50.
        const double distance = station >= 300.0f ? station - 50.0 : station;
        // The station 3+00 itself already counts as ahead, so its distance is 250. At 5+00 the
        // distance is 450, on the second tangent: 103 - 0.008 x 250 = 101, the elevation given for
        // the end.
        EXPECT_NEAR(s.grade_elevation, sample_grade(distance), 1e-3) << "station " << station;
    }
    // Worked by hand, so that a slip in the helper cannot hide one in the program: at distance
    // 200, 100 into the curve, 101.5 + 1.5 - 0.023 x 10000 / 400 = 102.425.
    EXPECT_NEAR(r.db.sections[2].grade_elevation, 102.425, 1e-3);
    // Distance 250, 150 into the curve: 101.5 + 2.25 - 0.023 x 22500 / 400 = 102.45625. Without
    // the equation the station would lie at the end of the curve, at 102.2.
    EXPECT_NEAR(r.db.sections[3].grade_elevation, 102.45625, 1e-3);

    // The listing: a page of every card of the input pass, a page for the
    // output pass with its cards up to its first report, and at last its end.
    std::vector<std::string> want = {et::heading_line(1), et::kNoticeLine, ""};
    bool output_pass = false;
    // Builds the expected listing from the deck itself, so the comparison follows the sample when
    // its cards change.
    for (const auto& line : lines_of(cards)) {
        std::string card = line;
        while (!card.empty() && card.back() == ' ') card.pop_back();
        want.push_back(" " + card);
        // After this card come the lines of the report, which are not predicted here.
        if (output_pass && card == "VOLUMES") break;
        // Just the first END starts a new page with its heading; from there on the cards belong to
        // the output pass.
        if (!output_pass && card == "END") {
            output_pass = true;
            want.insert(want.end(), {et::heading_line(2), et::kNoticeLine, ""});
        }
    }
    // The listing must be longer than the expected part, or the range taken from its start would
    // run past the end.
    ASSERT_GT(r.listing.size(), want.size());
    EXPECT_EQ(std::vector<std::string>(r.listing.begin(), r.listing.begin() + static_cast<long>(want.size())), want);
    const std::vector<std::string> end = {" END", "", "          >>> PROGRAM TERMINATED - NORMAL ENDING <<<", "",
                                          "          >>> UPDATES SAVED <<<"};
    EXPECT_EQ(std::vector<std::string>(r.listing.end() - static_cast<long>(end.size()), r.listing.end()), end);
}

// ---- Pairing of sections ----

TEST(Pairing, SectionsOfBothKindsPairByStationInEitherOrder) {
    // Station 1+00 has the existing ground first and 2+00 the finished ground first; 3+00 never
    // gets a finished ground.
    Pass r = pass(with_end("EXIST 100 -20 10 20 10\n"
                         "FINISH 100 -20 9 20 9\n"
                         "FINISH 200 -20 8 20 8\n"
                         "EXIST 200 -20 11 20 11\n"
                         "EXIST 300 -20 12 20 12\n"
                         "EXIST 400 -20 13 20 13\n"
                         "FINISH 400 -10 7 10 7\n"));
    ASSERT_EQ(r.db.sections.size(), 4u);
    const auto& s = r.db.sections;
    EXPECT_TRUE(s[0].existing_given && s[0].finished_given);
    expect_floats(s[0].finished_elevations, {9, 9}, "100");
    EXPECT_TRUE(s[1].existing_given && s[1].finished_given);
    expect_floats(s[1].existing_elevations, {11, 11}, "200");
    expect_floats(s[1].finished_elevations, {8, 8}, "200");
    // Two existing-ground cards in a row: the first is written alone.
    EXPECT_FLOAT_EQ(s[2].station, 300.0f);
    EXPECT_TRUE(s[2].existing_given);
    EXPECT_FALSE(s[2].finished_given);
    EXPECT_TRUE(s[3].existing_given && s[3].finished_given);
    expect_floats(s[3].finished_offsets, {-10, 10}, "400");
    // The missing half is known only when the next existing ground arrives, so the message stands
    // after the card of 4+00 and names 3+00.
    EXPECT_TRUE(has_lines(r.listing, {" EXIST 400 -20 13 20 13",
                                      error_line("no finished ground or template for the section at    3+ 0.00"),
                                      " **REPORTED BY** GOESIN"}));
    // The three sections that found their partner must not raise a message of their own.
    EXPECT_EQ(et::count_of(r.report, "***ERROR***"), 1);
    EXPECT_TRUE(r.db.header.error);
    EXPECT_TRUE(has_lines(r.listing, {" END", "", "          >>> THERE ARE ERRORS IN THE INPUT DATA <<<"}));
    // The errors keep the output pass from saving the header again.
    EXPECT_TRUE(has_lines(r.listing, {"", "          >>> PROGRAM TERMINATED - NORMAL ENDING <<<", "",
                                      "          >>> THERE ARE ERRORS IN THE DATA <<<"}));
    EXPECT_EQ(et::count_of(r.report, "UPDATES SAVED"), 0);
}

// The mirror image of the case before: a second finished ground in a row pushes the first out
// without its existing ground, and the message again follows the card that pushed it.
TEST(Pairing, AFinishedSectionWithoutExistingGroundIsReported) {
    Pass r = pass(with_end("FINISH 100 -20 9 20 9\n"
                         "FINISH 200 -20 9 20 9\n"
                         "EXIST 200 -20 10 20 10\n"));
    ASSERT_EQ(r.db.sections.size(), 2u);
    EXPECT_FALSE(r.db.sections[0].existing_given);
    EXPECT_TRUE(r.db.sections[1].existing_given && r.db.sections[1].finished_given);
    EXPECT_TRUE(has_lines(r.listing, {" FINISH 200 -20 9 20 9",
                                      error_line("no existing ground for the section at    1+ 0.00")}));
}

TEST(Pairing, ATemplateServesEverySectionUntilReplaced) {
    // The grade cards at the end span all the stations, because a template section without a grade
    // is an error and would spoil the last check. They may follow the sections they serve, since
    // the pass judges this at its end.
    Pass r = pass(with_end("TEMPLATE 0 -12 -0.2 0 0 12 -0.2\n"
                         "EXIST 100 -30 5 30 5\n"
                         "EXIST 200 -30 6 30 6\n"
                         "FINISH 300 -10 1 10 1\n"
                         "EXIST 300 -30 7 30 7\n"
                         "TEMPLATE 1 0 0 8 -0.1\n"
                         "EXIST 400 -30 8 30 8\n" +
                         et::level_grade(100, 400)));
    ASSERT_EQ(r.db.sections.size(), 4u);
    for (int i : {0, 1}) {
        expect_floats(r.db.sections[i].finished_offsets, {-12, 0, 12}, "template");
        expect_floats(r.db.sections[i].finished_elevations, {-0.2f, 0, -0.2f}, "template");
        EXPECT_TRUE(r.db.sections[i].finished_given);
    }
    // At its own station the FINISH card goes before the template in force.
    expect_floats(r.db.sections[2].finished_offsets, {-10, 10}, "measured");
    // A right half mirrored to the left.
    expect_floats(r.db.sections[3].finished_offsets, {-8, 0, 8}, "mirrored");
    // The half given runs from the centre out to 8; its mirror image is put in front in reverse
    // order, so the offsets still rise.
    expect_floats(r.db.sections[3].finished_elevations, {-0.1f, 0, -0.1f}, "mirrored");
    EXPECT_FALSE(r.db.header.error);
}

TEST(Pairing, TheMirrorCodeIsTheFirstValueTruncatedAndAnyOtherLeavesTheHalfAsGiven) {
    struct Case {
        const char* code;
        std::vector<float> offsets;
    };
    // Truncation goes toward 0: -1.9 becomes -1 and mirrors, while -0.5 becomes 0 and does not.
    // Rounding to the nearest would turn -1.9 into -2 and leave the half as given.
    const Case cases[] = {
        {"-1", {-8, 0, 8}},
        {"-1.9", {-8, 0, 8}},
        {"-0.5", {-8, 0}},
        {"-2", {-8, 0}},
        // Far outside every integer: still only "anything else".
        {"99999999999", {-8, 0}},
        {"-99999999999", {-8, 0}},
    };
    for (const auto& c : cases) {
        Pass r = pass(with_end(std::string("TEMPLATE ") + c.code + " -8 -0.1 0 0\nEXIST 100 -30 5 30 5\n"));
        // These decks define no grade and so end with an error in the header; the exit status
        // stays 0, and the offsets are what counts here.
        EXPECT_EQ(r.result.exit_status, 0) << c.code << "\n" << r.result.output;
        ASSERT_EQ(r.db.sections.size(), 1u) << c.code;
        expect_floats(r.db.sections[0].finished_offsets, c.offsets, c.code);
    }
}

// ---- Ground lines ----

TEST(GroundLines, ContinuationCardsAndCommasCarryThePairs) {
    // The station may stand alone on the first card when the pairs follow on continuation cards.
    // Blanks, a comma, a comma with a blank and a tab are all tried as separators, on both kinds
    // of ground.
    Pass r = pass(with_end("EXIST 100\n"
                           "*  -40 10, -20 11\n"
                           "*  0,12,20,13\n"
                           "* 30,,40,15\n"
                           "FINISH 100, -10,9.5\n"
                           "* 10\t9.5\n"));
    ASSERT_EQ(r.db.sections.size(), 1u);
    const auto& s = r.db.sections[0];
    // ",," stands for an empty value (0).
    expect_floats(s.existing_offsets, {-40, -20, 0, 20, 30, 40}, "existing offsets");
    // The elevation at offset 30 is the empty value between two commas. Skipping it instead would
    // pair 30 with 40 and leave 15 over.
    expect_floats(s.existing_elevations, {10, 11, 12, 13, 0, 15}, "existing elevations");
    expect_floats(s.finished_offsets, {-10, 10}, "finished offsets");
    expect_floats(s.finished_elevations, {9.5f, 9.5f}, "finished elevations");
    EXPECT_FALSE(r.db.header.error);
}

TEST(GroundLines, TheChecksOfEachPointAreReportedAndThePointsKept) {
    // The first three values of the LIMITS card are the ones this deck runs into: lowest offset
    // -50, highest 50, and an elevation step of at most 5.
    Pass r = pass(with_end("LIMITS -50 50 5  -20 20 2  -15 15 1\n"
                         "EXIST 100 -60 10 -55 10 -56 10 0 16 60 16\n"
                         "FINISH 100 -10 9 10 9 11\n"));
    ASSERT_EQ(r.db.sections.size(), 1u);
    // The messages drop nothing: the points outside the limits and the one out of order stay in
    // the record as given, in the order of the card.
    expect_floats(r.db.sections[0].existing_offsets, {-60, -55, -56, 0, 60}, "kept");
    const std::string at = "    1+ 0.00";
    for (const auto& text : {"offset below the lowest-offset limit at" + at,
                             "offsets not in increasing order in the section at" + at,
                             "elevation step beyond the limit in the section at" + at,
                             "offset above the highest-offset limit at" + at,
                             "odd number of offset/elevation values at" + at})
        EXPECT_NE(r.report.find(error_line(text)), std::string::npos) << text;
    // -60 and -55 and -56 are below -50; -56 is out of order; 0 steps 6.
    EXPECT_EQ(et::count_of(r.report, "lowest-offset limit"), 3);
    // After -56 the offset 0 rises again, so the order is compared with the point just before.
    EXPECT_EQ(et::count_of(r.report, "increasing order"), 1);
    // From 10 to 16 is a step of 6 against the limit of 5; the steps among the first three points
    // and the last one are 0.
    EXPECT_EQ(et::count_of(r.report, "elevation step"), 1);
    EXPECT_EQ(et::count_of(r.report, "highest-offset limit"), 1);
}

TEST(GroundLines, AHundredPointsAreKeptAndTheNextOneReportedOnce) {
    std::string cards = "EXIST 100\n";
    // Three points to a continuation card. The 101 points do not divide evenly, so the last card,
    // from 99 on, holds just two; the inner bound keeps a point 101 from being added.
    for (int i = 0; i < 101; i += 3) {
        cards += "*";
        for (int k = i; k < std::min(i + 3, 101); ++k) cards += " " + std::to_string(k) + " 50";
        cards += "\n";
    }
    cards += "FINISH 100 0 49 100 49\n";
    Pass r = pass(with_end(cards));
    ASSERT_EQ(r.db.sections.size(), 1u);
    // Offsets start at 0, so the hundredth point is offset 99 and the one left out is offset 100.
    EXPECT_EQ(r.db.sections[0].existing_count, 100);
    EXPECT_FLOAT_EQ(r.db.sections[0].existing_offsets.back(), 99.0f);
    EXPECT_EQ(et::count_of(r.report, "more than 100 points"), 1);
    // Too many points do not lose the section: it still pairs with the finished ground that
    // follows.
    EXPECT_TRUE(r.db.sections[0].finished_given);
}

TEST(GroundLines, AStationAloneWithoutPairsFollowingIsReported) {
    Pass r = pass(with_end("EXIST 100\nFINISH 100 -10 1 10 1\n"));
    // The card with the station alone is not wrong in itself, since a continuation could follow.
    // Reading the FINISH card settles it, so the message comes after that card in the listing.
    EXPECT_TRUE(has_lines(r.listing, {" FINISH 100 -10 1 10 1", error_line("wrong number of values on the EXIST card"),
                                      " **REPORTED BY** XINPUT"}));
    // The FINISH card read in looking for a continuation is still carried out, and the section is
    // written with an existing ground of no points.
    ASSERT_EQ(r.db.sections.size(), 1u);
    EXPECT_EQ(r.db.sections[0].existing_count, 0);
}

// ---- Tables ----

TEST(Tables, SlopeCardsFillTheirTables) {
    // The values are pairs of ratio and width, and one value left over at the end is the
    // extension. On the LEFTCUT command the leftover, 4, comes at the end of the continuation
    // card.
    Pass r = pass(with_end("LEFTFILL 2 10 3\n"
                         "LEFTCUT 1 5\n"
                         "* 2 10, 4\n"
                         "RIGHTFILL 0 5 4 8\n"
                         "RIGHTCUT 2 10 3\n"
                         "TEMPLATE 0 -10 0 10 0\n"
                         "EXIST 100 -30 5 30 5\n"));
    ASSERT_EQ(r.db.sections.size(), 1u);
    const auto& s = r.db.sections[0];
    expect_floats(s.slope_tables[0], {-0.5f, 0, 0, 0, 10, 0, 0, 0}, "left fill");
    // Values are collected across the cards of one command: 1 for 5 from the first and 1/2 for 10
    // from the second.
    expect_floats(s.slope_tables[1], {1.0f, 0.5f, 0, 0, 5, 10, 0, 0}, "left cut");
    // The pair with ratio 0 has no inverse. It is passed over without leaving a gap, so ratio 4
    // takes the first slot and the count is 1.
    expect_floats(s.slope_tables[2], {-0.25f, 0, 0, 0, 8, 0, 0, 0}, "right fill: ratio 0 skipped");
    expect_floats(s.slope_tables[3], {0.5f, 0, 0, 0, 10, 0, 0, 0}, "right cut");
    EXPECT_EQ(s.slope_pairs, (std::array<int, 4>{1, 2, 1, 1}));
    // In the same order as the tables. RIGHTFILL has an even number of values and therefore no
    // extension.
    expect_floats(s.extensions, {3, 4, 0, 3}, "extensions");
    EXPECT_EQ(et::count_of(r.report, "slope ratio"), 1);
}

// A table holds four slopes. The fifth pair is reported once and the first four stay in force.
TEST(Tables, AFifthSlopeEndsTheCommand) {
    Pass r = pass(with_end("RIGHTFILL 1 5 2 5 3 5 4 5 5 5\n"
                         "* 6 5\n"
                         "TEMPLATE 0 -10 0 10 0\n"
                         "EXIST 100 -30 5 30 5\n"));
    ASSERT_EQ(r.db.sections.size(), 1u);
    EXPECT_EQ(r.db.sections[0].slope_pairs[2], 4);
    EXPECT_EQ(et::count_of(r.report, "more than four slopes"), 1);
    // The rest of the command comes to the pass as a stray continuation.
    EXPECT_TRUE(has_lines(r.listing, {" * 6 5", error_line("keyword out of place")}));
}

TEST(Tables, DitchCardsFillTheirTables) {
    // The pairs of RIGHTDITCH run over two cards. Both ditch commands are then given again with
    // faulty values, three on one card and twelve on the other, between the two sections.
    Pass r = pass(with_end("LEFTDITCH -6 -2 -4 -2\n"
                         "RIGHTDITCH 4 -2\n"
                         "* 6 -2 8 -1\n"
                         "TEMPLATE 0 -10 0 10 0\n"
                         "EXIST 100 -30 5 30 5\n"
                         "LEFTDITCH 1 2 3\n"
                         "RIGHTDITCH 1 1 2 2 3 3 4 4 5 5 6 6\n"
                         "EXIST 200 -30 5 30 5\n"));
    ASSERT_EQ(r.db.sections.size(), 2u);
    for (const auto& s : r.db.sections) {
        // The faulty cards leave the tables as they were.
        expect_floats(s.left_ditch, {-6, -4, 0, 0, 0, -2, -2, 0, 0, 0}, "left ditch");
        expect_floats(s.right_ditch, {4, 6, 8, 0, 0, -2, -2, -1, 0, 0}, "right ditch");
        EXPECT_EQ(s.left_ditch_pairs, 2);
        EXPECT_EQ(s.right_ditch_pairs, 3);
    }
    EXPECT_TRUE(has_lines(r.listing, {" LEFTDITCH 1 2 3", error_line("wrong number of values on the LEFTDITCH card"),
                                      " **REPORTED BY** DITCH"}));
    // Twelve values are six pairs, one more than the five a table has room for; the message comes
    // once for the card and not for each extra value.
    EXPECT_EQ(et::count_of(r.report, "more than ten values in a ditch table"), 1);
}

// ---- Shifts, units, switches ----

TEST(Cards, ShiftsActOnTheSectionsWrittenAfterThem) {
    Pass r = pass(with_end("SHIFT 0.5 2 2 -1\n"
                         "TEMPLATE 0 -10 0 0 0 10 0\n"
                         "EXIST 100 -30 5 30 5\n"
                         "EXIST 200 -30 5 30 5\n"
                         "SHIFT 1 0 0 0\n"
                         "EXIST 300 -30 5 30 5\n"));
    ASSERT_EQ(r.db.sections.size(), 3u);
    // 0.5 up, 2 % up to the left over 10, 1 % down to the right over 10;
    // the carried template is shifted once.
    for (int i : {0, 1}) {
        // The shift card gives up, sideways, percent to the left and percent to the right. Left
        // edge 0.5 + 0.2 = 0.7, right edge 0.5 - 0.1 = 0.4. Both sections must agree: shifting the
        // carried template anew for the second would give 1.4 at the left edge.
        expect_floats(r.db.sections[i].finished_elevations, {0.7f, 0.5f, 0.4f}, "shifted template");
        expect_floats(r.db.sections[i].existing_offsets, {-32, 28}, "moved existing ground");
    }
    // The new shift starts from the template as it was given. Added to the one already shifted, it
    // would give 1.7, 1.5 and 1.4.
    expect_floats(r.db.sections[2].finished_elevations, {1, 1, 1}, "new shift");
    expect_floats(r.db.sections[2].existing_offsets, {-30, 30}, "no horizontal shift");
    // The pass leaves the shifts at 0 in the header.
    EXPECT_FLOAT_EQ(r.db.header.vertical_shift, 0.0f);
    EXPECT_FLOAT_EQ(r.db.header.horizontal_shift, 0.0f);
}

TEST(Cards, UnitsEquationsAndThePageSwitch) {
    Pass metric = pass(with_end("METRIC\nPAGING\nEQUATION 1050 1000\nEQUATION 2000 2100\nEXIST 100 -1 1 1 1\n"
                              "FINISH 100 -1 1 1 1\n"));
    const auto& h = metric.db.header;
    // The metric names are filled with blanks to the width of the American ones, two characters
    // here and five for the haul unit, and the blanks are part of the stored value.
    EXPECT_EQ(h.length_name, "m ");
    EXPECT_EQ(h.volume_name, "m ");
    EXPECT_EQ(h.haul_name, "m-km ");
    expect_floats(h.factors, {1, 1, 1, 1000}, "metric");
    EXPECT_TRUE(h.page_per_report);
    EXPECT_EQ(h.equations, 2);
    EXPECT_FLOAT_EQ(h.ahead[0], 1000.0f);
    // Back less ahead: 1050 - 1000 = 50, and for the second equation 2000 - 2100 = -100. Both
    // signs occur.
    EXPECT_FLOAT_EQ(h.back_minus_ahead[0], 50.0f);
    EXPECT_FLOAT_EQ(h.ahead[1], 2100.0f);
    EXPECT_FLOAT_EQ(h.back_minus_ahead[1], -100.0f);

    // The later card of each pair wins: AMERICAN after METRIC and NOPAGING after PAGING bring the
    // header back to where it started.
    Pass american = pass(with_end("METRIC\nPAGING\nAMERICAN\nNOPAGING\nEQUATION 1050\nEXIST 100 -1 1 1 1\n"
                                "FINISH 100 -1 1 1 1\n"));
    EXPECT_EQ(american.db.header.haul_name, "yd-mi");
    expect_floats(american.db.header.factors, {3, 9, 27, 5280}, "american");
    EXPECT_FALSE(american.db.header.page_per_report);
    // The equation with one value is reported and not counted.
    EXPECT_EQ(american.db.header.equations, 0);
    EXPECT_TRUE(has_lines(american.listing, {" EQUATION 1050", error_line("wrong number of values on the EQUATION card"),
                                             " **REPORTED BY** EQNDEF"}));
}

TEST(Cards, EchoOffLeavesCardsOutOfTheListing) {
    Pass r = pass(with_end("NOECHO\nEXIST 100 -1 1 1 1\nECHO\nFINISH 100 -1 1 1 1\n"));
    // The card that turns the echo off is still listed, while the one that turns it on again is
    // not: the switch acts from the next card on.
    EXPECT_TRUE(has_lines(r.listing, {"", " NOECHO", " FINISH 100 -1 1 1 1", " END"}));
    EXPECT_EQ(r.report.find("EXIST"), std::string::npos);
    // The card missing from the listing was carried out all the same.
    EXPECT_EQ(r.db.sections.size(), 1u);
}

TEST(Cards, SuppressedMessagesStillCountAsErrors) {
    // The section at 1+00 has no finished ground, which is an error whose message is suppressed;
    // the header must still carry it.
    Pass quiet = pass(with_end("NOMESSAGES\nEXIST 100 -1 1 1 1\nEXIST 200 -1 1 1 1\nFINISH 200 -1 0 1 0\n"));
    EXPECT_EQ(quiet.report.find("***ERROR***"), std::string::npos);
    EXPECT_TRUE(quiet.db.header.error);
    // The closing notice is not one of the messages the switch turns off, so the user still learns
    // that something is wrong.
    EXPECT_NE(quiet.report.find("THERE ARE ERRORS IN THE INPUT DATA"), std::string::npos);

    // The error of 1+00 falls while messages are off. The one of 2+00 is raised by the card of
    // 3+00, after they are on again, so exactly one message appears and it names 2+00.
    Pass again = pass(with_end("NOMESSAGES\nEXIST 100 -1 1 1 1\nEXIST 200 -1 1 1 1\nMESSAGES\n"
                             "EXIST 300 -1 1 1 1\nFINISH 300 -1 0 1 0\n"));
    EXPECT_EQ(et::count_of(again.report, "no finished ground or template"), 1);
    EXPECT_NE(again.report.find("section at    2+ 0.00"), std::string::npos);
}

// The stray card is reported and skipped, and the pass goes on with the next one.
TEST(Cards, AContinuationOutsideACommandIsReported) {
    Pass r = pass(with_end("* 1 2\nEXIST 100 -1 1 1 1\nFINISH 100 -1 1 1 1\n"));
    EXPECT_TRUE(has_lines(r.listing, {" * 1 2", error_line("keyword out of place"), " **REPORTED BY** GOESIN"}));
    EXPECT_TRUE(r.db.header.error);
}

// A page of the listing holds the heading's three lines and cards up to the
// lines per page; a card that finds the page full starts the next one.
TEST(Cards, LinesPerPageBetweenTwentyAndAHundredRepageTheListing) {
    std::string comments;
    for (int i = 1; i <= 40; ++i) comments += "! " + std::to_string(i) + "\n";
    Pass r = pass(with_end("LINES 20\n" + comments));
    // Page 1: the heading and "LINES 20" and comments 1-17 (lines used 21);
    // page 2 from comment 18 to 35; page 3 the rest; page 4 the output pass.
    EXPECT_EQ(et::count_of(r.report, "\f"), 4);
    EXPECT_TRUE(has_lines(r.listing, {" ! 17", et::heading_line(2), et::kNoticeLine, "", " ! 18"}));
    EXPECT_TRUE(has_lines(r.listing, {" ! 35", et::heading_line(3), et::kNoticeLine, "", " ! 36"}));

    // 19 and 101 lie just outside the range, and 19.4 rounds to 19. All three leave the page
    // length alone, and the deck then fits on one page besides that of the output pass.
    for (const std::string value : {"19", "101", "19.4"}) {
        Pass same = pass(with_end("LINES " + value + "\n" + comments));
        EXPECT_EQ(et::count_of(same.report, "\f"), 2) << value;
    }
    // 19.5 rounds to 20.
    Pass rounded = pass(with_end("LINES 19.5\n" + comments));
    EXPECT_EQ(et::count_of(rounded.report, "\f"), 4);
}

TEST(Cards, FewerLinesPerPageThanAlreadyUsedStartAPageAtOnce) {
    std::string comments;
    for (int i = 1; i <= 30; ++i) comments += "! " + std::to_string(i) + "\n";
    // The heading, 30 comments and the LINES card have used 34 lines when the limit drops to 25,
    // so the very next card finds the page full.
    Pass r = pass(with_end(comments + "LINES 25\n! after\n"));
    EXPECT_TRUE(has_lines(r.listing, {" LINES 25", et::heading_line(2), et::kNoticeLine, "", " ! after"}));
}

// ---- Digitized section lines ----

std::string tanor_first(const char* kind, std::vector<double> values) {
    std::string line = std::string(" ") + kind;
    line.resize(9, ' ');
    char field[32];
    for (double v : values) {
        std::snprintf(field, sizeof field, "%10.2f", v);
        line += field;
    }
    return line + "\n";
}
// The 19 columns in front are the keyword's nine and the station's ten, so the pairs stand below
// those of the first line. Three pairs again end in column 79.
std::string tanor_more(std::vector<double> values) {
    std::string line = " *" + std::string(17, ' ');
    char field[32];
    for (double v : values) {
        std::snprintf(field, sizeof field, "%10.2f", v);
        line += field;
    }
    return line + "\n";
}

TEST(SectionLines, ExistingAndFinishedLinesAlternatingByStationPairUp) {
    // The lines of one station follow each other, existing ground first, which is the order in
    // which neither half is pushed out before its partner comes. Lines with one, two and three
    // pairs on the continuation are mixed in.
    const std::string cards = tanor_first("EXIST", {100, -60, 10.5, -30, 11, 0, 11.5}) +
                              tanor_more({30, 12, 60, 12.5, 90, 13}) + tanor_more({120, 13.5}) +
                              tanor_first("FINISH", {100, -20, 9, 0, 9.5, 20, 9}) +
                              tanor_first("EXIST", {200, -60, 20, -30, 21, 0, 22}) +
                              tanor_first("FINISH", {200, -20, 19, 0, 19.5, 20, 19}) + tanor_more({40, 18});
    Pass r = pass(with_end(cards));
    ASSERT_EQ(r.db.sections.size(), 2u);
    expect_floats(r.db.sections[0].existing_offsets, {-60, -30, 0, 30, 60, 90, 120}, "100");
    expect_floats(r.db.sections[0].existing_elevations, {10.5f, 11, 11.5f, 12, 12.5f, 13, 13.5f}, "100");
    expect_floats(r.db.sections[0].finished_offsets, {-20, 0, 20}, "100");
    expect_floats(r.db.sections[1].finished_offsets, {-20, 0, 20, 40}, "200");
    EXPECT_FALSE(r.db.header.error);
    // Looks at the text as well as the header flag, so that a message which left no mark in the
    // header would also show.
    EXPECT_EQ(r.report.find("***ERROR***"), std::string::npos);
}

// With both existing grounds first, the second pushes the first out, and the finished grounds come
// too late for it.
TEST(SectionLines, AWholeFileOfOneKindBeforeTheOtherDoesNotPair) {
    const std::string cards = tanor_first("EXIST", {100, -30, 11, 0, 11.5, 30, 12}) +
                              tanor_first("EXIST", {200, -30, 21, 0, 21.5, 30, 22}) +
                              tanor_first("FINISH", {100, -20, 9, 0, 9.5, 20, 9}) +
                              tanor_first("FINISH", {200, -20, 19, 0, 19.5, 20, 19});
    Pass r = pass(with_end(cards));
    // At least one message of either kind is asked for, not an exact number, since stations out of
    // order play into this deck as well.
    EXPECT_GE(et::count_of(r.report, "no finished ground or template"), 1);
    EXPECT_GE(et::count_of(r.report, "no existing ground"), 1);
    EXPECT_TRUE(r.db.header.error);
    for (const auto& s : r.db.sections) EXPECT_FALSE(s.existing_given && s.finished_given) << s.station;
}

// ---- Faulty cards ----

struct BadCard {
    std::string card;
    std::size_t from, to;  // columns of the card (from 1) the marker covers
    std::string message;
};

TEST(FaultyCards, AreShownWithAMarkerAndTheirMessageAndNeverCarriedOut) {
    // The station and 25 more make 26 values on a card well short of 80 columns, so it is the
    // number of values that gets it refused.
    std::string many = "EXIST 100";
    for (int i = 0; i < 25; ++i) many += " 1";
    // In the first card the second character of 1O0.5 is a letter, and the marker covers the
    // entire value, columns 15 to 19, not just that letter. With too many values it stands under
    // the last one alone.
    const std::vector<BadCard> cases = {
        {"EXIST 100 -20 1O0.5 20 100", 15, 19, et::message_text(msg::kBadValue)},
        {"EXCAVATE 100 -20 100", 1, 8, et::message_text(msg::kUnknownKeyword)},
        {many, many.size(), many.size(), et::message_text(msg::kTooManyValues)},
    };
    for (const auto& c : cases) {
        Pass r = pass(with_end(c.card + "\nEXIST 200 -1 1 1 1\nFINISH 200 -1 1 1 1\n"));
        // From column 15 to 19 this gives the margin, 14 blanks and five carets.
        const std::string marker = " " + std::string(c.from - 1, ' ') + std::string(c.to - c.from + 1, '^');
        const std::vector<std::string> shown = {" " + c.card, marker, error_line(c.message),
                                                " **REPORTED BY** MRKERR"};
        EXPECT_TRUE(has_lines(r.listing, shown)) << c.card << "\n" << r.report;
        // The screen shows the card and the marker too.
        const auto screen = lines_of(r.result.output);
        // The screen may show the card with or without the margin of the listing, but card and
        // marker must agree in it, or the carets would stand under the wrong columns.
        EXPECT_TRUE(has_lines(screen, {c.card, marker.substr(1)}) || has_lines(screen, {" " + c.card, marker}))
            << r.result.output;
        EXPECT_TRUE(has_lines(screen, {error_line(c.message), " **REPORTED BY** MRKERR"})) << r.result.output;
        // The section at 2+00 is the one left, so the faulty card wrote nothing and did not stop
        // the pass.
        ASSERT_EQ(r.db.sections.size(), 1u) << c.card;
        EXPECT_FLOAT_EQ(r.db.sections[0].station, 200.0f);
        EXPECT_TRUE(r.db.header.error);
    }
}

// ---- Templates and the grade ----

// A template lies on the grade. The sample road without its grade and
// profile cards would build its road at elevation 0, 100 feet under the
// ground: each template section is reported at the end of the pass, the
// run keeps the error, and no volume is computed. Measured finished ground
// needs no grade.
TEST(TemplatesAndTheGrade, ATemplateSectionWithoutAGradeIsAnError) {
    std::string cards;
    for (const auto& line : lines_of(sample()))
        if (!line.starts_with("GRADE") && !line.starts_with("PROFILE")) cards += line + "\n";
    // Cuts off the last END, which closes the output pass, so that VOLUMES can be added before a
    // new one. The deck must contain an END line, or the resize would be given an impossible
    // length and throw.
    cards.resize(cards.rfind("END\n"));
    Pass r = pass(cards + "VOLUMES\nEND\n");
    const std::string no_grade = "no grade defined for the template of the section at";
    EXPECT_EQ(et::count_of(r.report, no_grade), 6) << r.report;
    // The messages come after the END card because a grade may be given after the sections it
    // serves; until then its absence is not yet an error.
    EXPECT_TRUE(has_lines(r.listing, {" END", error_line(no_grade + "    0+ 0.00"), " **REPORTED BY** GOESIN",
                                      error_line(no_grade + "    1+ 0.00")}))
        << r.report;
    EXPECT_TRUE(has_lines(r.listing, {error_line(no_grade + "    5+ 0.00"), " **REPORTED BY** GOESIN", "",
                                      "          >>> THERE ARE ERRORS IN THE INPUT DATA <<<"}))
        << r.report;
    // The volumes were asked for explicitly, so the missing total shows that the error held the
    // computation back.
    EXPECT_EQ(et::count_of(r.report, "TOTAL EARTHWORK"), 0);
    EXPECT_TRUE(r.db.header.error);
    EXPECT_FALSE(r.db.header.grade_defined);

    // The same kind of deck with FINISH cards in place of a template: no grade either, and no
    // error.
    Pass measured = pass(with_end("EXIST 0 -20 5 20 5\nFINISH 0 -10 4 10 4\nEXIST 100 -20 6 20 6\nFINISH 100 -10 4 10 4\n"));
    EXPECT_EQ(et::count_of(measured.report, no_grade), 0);
    EXPECT_FALSE(measured.db.header.error);
}

// ---- The end of the pass ----

TEST(EndOfInput, TheStopCardEndsTheRunAfterTheInputPass) {
    // The section after STOP is there to show that nothing behind the card is read; it must not
    // reach the database.
    Pass r = pass("EXIST 100 -1 1 1 1\nFINISH 100 -1 1 1 1\nSTOP\nEXIST 200 -1 1 1 1\nEND\n");
    EXPECT_EQ(r.result.exit_status, 0);
    EXPECT_TRUE(r.result.output.ends_with("\n          >>> PROGRAM TERMINATED <<<\n" + kOk)) << r.result.output;
    EXPECT_TRUE(r.report.ends_with(" STOP\n\n          >>> PROGRAM TERMINATED <<<\n")) << r.report;
    EXPECT_EQ(et::count_of(r.report, "\f"), 1);  // no output pass
    ASSERT_EQ(r.db.sections.size(), 1u);
    // Header, profile record and one section: the profile record is there even though no grade was
    // given.
    EXPECT_EQ(r.db.header.last_record, 3);
}

TEST(EndOfInput, TheEndOfTheFileEndsTheRunAsTheStopCardDoes) {
    // The deck ends without END or STOP while the section at 2+00 is still waiting for its
    // finished ground.
    Pass r = pass("EXIST 100 -1 1 1 1\nFINISH 100 -1 1 1 1\nEXIST 200 -1 1 1 1\n");
    EXPECT_EQ(r.result.exit_status, 0);
    EXPECT_TRUE(r.report.ends_with("\n          >>> PROGRAM TERMINATED <<<\n")) << r.report;
    // The last section is written even without finished ground.
    ASSERT_EQ(r.db.sections.size(), 2u);
    EXPECT_TRUE(r.db.sections[1].existing_given);
    // The section left waiting at the end of the file is not counted as an error, unlike one
    // pushed out by a later section.
    EXPECT_FALSE(r.db.header.error);
}

TEST(EndOfInput, ErrorsAreToldAfterTheEnd) {
    // The second existing ground pushes out the first and raises the error, so this comes from
    // 1+00 and not from the section still waiting at STOP.
    Pass r = pass("EXIST 100 -1 1 1 1\nEXIST 200 -1 1 1 1\nSTOP\n");
    // The notice of termination comes first and the one about errors after it, on the listing and
    // on the screen alike; the screen then adds its own closing line.
    const std::string tail = "\n          >>> PROGRAM TERMINATED <<<\n\n          >>> THERE ARE ERRORS IN THE INPUT DATA <<<\n";
    EXPECT_TRUE(r.report.ends_with(tail)) << r.report;
    EXPECT_TRUE(r.result.output.ends_with(tail + kOk)) << r.result.output;
    EXPECT_TRUE(r.db.header.error);
}

}  // namespace
