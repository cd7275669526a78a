// The shipped data EARTH reads: its command-word files and its records of
// the message file, as the build prepares them.
#include <gtest/gtest.h>

#include "earth/message_numbers.h"
#include "earth/tests/earth_files.h"

namespace {

namespace et = earth_test;
namespace msg = earth::msg;

std::vector<std::string> words(const std::string& name) {
    return et::lines_of(testkit::read_file(testkit::dos_dir() + "/" + name));
}

// A word that begins a later one would take that one's cards.
void expect_no_word_begins_a_later_one(const std::vector<std::string>& w) {
    for (std::size_t i = 0; i < w.size(); ++i) {
        EXPECT_FALSE(w[i].empty()) << i + 1;
        EXPECT_LE(w[i].size(), 20u) << w[i];
        for (char c : w[i]) EXPECT_FALSE(c >= 'a' && c <= 'z') << w[i];  // cards are upper-cased
        for (std::size_t j = i + 1; j < w.size(); ++j)
            EXPECT_FALSE(w[j].starts_with(w[i])) << w[i] << " begins " << w[j];
    }
}

TEST(CommandWords, TheInputWordsHoldTheSectionLinesSlots) {
    const auto w = words("INPTCMND.DF");
    ASSERT_EQ(w.size(), 26u);
    EXPECT_EQ(w[0], "EXIST");
    EXPECT_EQ(w[1], "FINISH");
    EXPECT_EQ(w[9], "*");
    expect_no_word_begins_a_later_one(w);
}

TEST(CommandWords, TheOutputWords) {
    const auto w = words("OUPTCMND.DF");
    ASSERT_EQ(w.size(), 16u);
    expect_no_word_begins_a_later_one(w);
}

struct Record {
    int form, severity;
    std::string layout;
};

Record message(int number) {
    const std::string file = testkit::read_file(testkit::dos_dir() + "/ERRMSG.$CT");
    const std::size_t at = static_cast<std::size_t>(number - 1) * 84;
    if (file.size() < at + 84) return {0, 0, ""};
    return {testkit::le_i16(file, at), testkit::le_i16(file, at + 2), file.substr(at + 4, 80)};
}

TEST(Messages, EveryNumberEarthReportsHasARecordThatLetsTheRunGoOn) {
    for (int n : earth::msg::kAll) {
        const Record r = message(n);
        EXPECT_GE(r.form, 1) << n;
        EXPECT_LE(r.form, 5) << n;
        EXPECT_GE(r.severity, 1) << n;
        EXPECT_LE(r.severity, 2) << n;  // no message of EARTH ends the run by itself
        EXPECT_NE(r.layout.find_first_not_of(' '), std::string::npos) << n;
    }
}

TEST(Messages, TheSeveritiesGiveEachMessageItsEffect) {
    // A section out of order is an error: the error flag keeps the reports
    // from running on it.
    EXPECT_EQ(message(msg::kStationOrder).severity, 2);
    // A database name that cannot be opened is asked again and spoils
    // nothing: a warning, which leaves the error flag alone.
    EXPECT_EQ(message(msg::kCannotOpen).severity, 1);
    // Messages that carry a station print it as hundreds and the rest.
    for (int n : {msg::kNoFinishedGround, msg::kTooManyPoints, msg::kNoExistingGround, msg::kStationOrder,
                  msg::kBeginOutside, msg::kEndOutside, msg::kDatabaseFull})
        EXPECT_EQ(message(n).form, 3) << n;
}

}  // namespace
