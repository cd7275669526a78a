// Command-word files and definition cards: loading words, keywords and
// their prefixes, comments, commas, numbers and their errors, the listing
// with its pages, the marker line under a bad token; the number texts.
#include <map>
#include <string>
#include <vector>

#include "services/cards.h"
#include "services/fileopen.h"
#include "services/hooks.h"
#include "services/messages.h"
#include "services/tests/screen_fixture.h"

namespace {

// Slot 4 is an empty word; the last two lines are dropped when loaded.
const std::string kWords = "SET\nSETTING\nPOINT\n\nLIST\nEND\n\n\n";

// The tests work with fixed units: 15 for the word file and then the cards, 19 for the message
// texts, 20 for the listing and 21 for messages kept apart from it. Unit 15 can serve twice
// because CMNDIN has closed it again when it returns.
class Cards : public ScreenFolder {
protected:
    void SetUp() override {
        ScreenFolder::SetUp();
        put("WORDS.CMD", kWords);
    }

    // Tests that want no listing pass 0 for its unit. The last three arguments, 1, 2 and 3, are
    // the numbers of the messages for a bad value, an unknown keyword and too many values, in the
    // order in which open_messages writes them.
    void set_up_reader(std::int16_t listing, bool echo, std::int16_t message_unit) {
        svc::PRSNIT(15, listing, echo, message_unit, 1, 2, 3);
        svc::CMNDIN(message_unit, 15, "WORDS.CMD");
    }

    void open_cards(const std::string& text) {
        // A test may open one card file after another on unit 15, so the one before is closed
        // first.
        if (rt::is_open(15)) { EXPECT_EQ(rt::close(15), rt::IOS_OK); }
        put("CARDS.TXT", text);
        bool failed = true;
        svc::TXOPEN(15, "CARDS.TXT", false, false, failed);
        ASSERT_FALSE(failed);
    }

    void open_output(std::int16_t unit, const std::string& name) {
        bool failed = true;
        svc::TXOPEN(unit, name, true, false, failed);
        ASSERT_FALSE(failed);
    }

    // The card reader's messages, with texts of this test's own.
    void open_messages(std::int16_t unit) {
        put("ERRMSG.$CT", message_record(1, 2, "(A,'bad value')") + message_record(1, 2, "(A,'unknown keyword')") +
                              message_record(1, 2, "(A,'too many values')"));
        svc::OPNERR(19, "ERRMSG.$CT", unit, unit);
    }

    // A line end at the very end of the text starts no further entry, so two lines give two
    // entries with or without it; an empty text gives none.
    static std::vector<std::string> lines_of(const std::string& text) {
        std::vector<std::string> lines;
        std::size_t from = 0;
        while (from < text.size()) {
            const std::size_t nl = text.find('\n', from);
            lines.push_back(text.substr(from, nl - from));
            if (nl == std::string::npos) break;
            from = nl + 1;
        }
        return lines;
    }
};

struct Card {
    std::string line;
    bool upper_cased;   // ARDCRD, else GTLINE
    int maximum;
    bool error;
    int keyword;        // the slot found (0: none)
    std::vector<float> values;
};

TEST_F(Cards, Reading) {
    set_up_reader(0, false, 6);
    // The expected keywords are the slots SET 1, SETTING 2, POINT 3, the empty word 4, LIST 5 and
    // END 6, so the rows mean nothing if the word file loaded differently.
    ASSERT_EQ(svc::word_count(), 6);
    // Cut at column 80, this card would pass as POINT with the value 12. It is refused before a
    // keyword is found, hence keyword 0 in its rows.
    const std::string beyond_80 = "POINT" + blanks(73) + "1234";   // columns 79-82 hold "1234"
    // Words are tried in slot order and match as prefixes, so "SETTING 5" stops at SET and "TING"
    // fails as a value. One comma after a value closes it and each further comma closes an empty
    // value of 0: "POINT 1,," gives 1 and 0. With a maximum of 5, "POINT 1,,,,," therefore just
    // fits as 1 and four zeros, and one comma more makes a sixth value. Comment lines and blank
    // lines are passed over until a card with content comes.
    const std::vector<Card> cards = {
        {"POINT 27 91 72", false, 25, false, 3, {27, 91, 72}},
        {"POINT27", false, 25, false, 3, {27}},
        {"  POINT\t1\t\t2", false, 25, false, 3, {1, 2}},
        {"SET 5", false, 25, false, 1, {5}},
        {"SETTING 5", false, 25, true, 1, {}},   // SET comes first; "TING" is no number
        {"LIST 1", false, 25, false, 5, {1}},     // the empty word never matches
        {"XYZ 1", false, 25, true, 0, {}},
        {"END", false, 25, false, 6, {}},
        {"! a comment\n\n   \nPOINT 4", false, 25, false, 3, {4}},
        {"POINT 1 ! 2 3", false, 25, false, 3, {1}},
        {"POINT 1!2", false, 25, false, 3, {1}},
        // Commas.
        {"POINT 1,2", false, 25, false, 3, {1, 2}},
        {"POINT 1 , 2", false, 25, false, 3, {1, 2}},
        {"POINT 1,,2", false, 25, false, 3, {1, 0, 2}},
        {"POINT 1, ,2", false, 25, false, 3, {1, 0, 2}},
        // A comma right after the keyword only separates it from the value.
        {"POINT ,5", false, 25, false, 3, {5}},
        {"POINT,5", false, 25, false, 3, {5}},
        {"POINT,,5", false, 25, false, 3, {0, 5}},
        {"POINT 1,", false, 25, false, 3, {1}},
        {"POINT 1,,", false, 25, false, 3, {1, 0}},
        {"POINT ,,", false, 25, false, 3, {0}},
        // Numbers.
        {"POINT -.5 +3 -0 12.25 007", false, 25, false, 3, {-0.5f, 3, 0, 12.25f, 7}},
        {"POINT + -", false, 25, false, 3, {0, 0}},
        {"POINT 1.2.3", false, 25, true, 3, {}},
        {"POINT 1E3", false, 25, true, 3, {}},
        {"POINT 5-", false, 25, true, 3, {}},
        {"POINT ++5", false, 25, true, 3, {}},
        // A card longer than its 80 columns is refused, not cut, unless what
        // lies beyond is a comment; a number too large for a real is bad.
        {beyond_80, false, 25, true, 0, {}},
        {beyond_80, true, 25, true, 0, {}},
        {"POINT 12 ! " + blanks(80) + "a comment", false, 25, false, 3, {12}},
        {"POINT " + std::string(39, '9'), false, 25, true, 3, {}},
        // Counts.
        {"POINT 1 2 3 4 5", false, 5, false, 3, {1, 2, 3, 4, 5}},
        {"POINT 1 2 3 4 5 6", false, 5, true, 3, {}},
        {"POINT 1,,,,,", false, 5, false, 3, {1, 0, 0, 0, 0}},
        {"POINT 1,,,,,,", false, 5, true, 3, {}},
        // Case.
        {"point 1", false, 25, true, 0, {}},
        {"point 1", true, 25, false, 3, {1}},
        {"Point 2.5,3", true, 25, false, 3, {2.5f, 3}},
    };
    for (const Card& c : cards) {
        open_cards(c.line + "\n");
        // No row expects -7 or 99, so a result the reader forgets to set is noticed.
        std::int16_t keyword = -7, count = -7;
        std::vector<float> values(25, 99.0f);
        bool error = false;
        CapturedOutput out(folder_ + "/screen.bin");
        if (c.upper_cased) {
            svc::ARDCRD(keyword, count, values, static_cast<std::int16_t>(c.maximum), error);
        } else {
            svc::GTLINE(keyword, count, values, static_cast<std::int16_t>(c.maximum), error);
        }
        out.finish();
        EXPECT_EQ(error, c.error) << c.line;
        EXPECT_FALSE(svc::PARSCM.at_end) << c.line;
        EXPECT_EQ(keyword, c.keyword) << c.line;
        if (c.error) continue;
        ASSERT_EQ(count, static_cast<int>(c.values.size())) << c.line;
        for (std::size_t i = 0; i < c.values.size(); ++i) EXPECT_FLOAT_EQ(values[i], c.values[i]) << c.line;
        // The reader clears the unused places up to the maximum; what lies past it in the vector
        // is not looked at.
        for (std::size_t i = c.values.size(); i < static_cast<std::size_t>(c.maximum); ++i)
            EXPECT_EQ(values[i], 0.0f) << c.line << " value " << i + 1 << " is cleared";
    }
}

// The end of the file acts like a card with the last word, here END in slot 6, and no values, so a
// caller that stops on its last word can do without that card. at_end tells the two apart.
TEST_F(Cards, EndOfFileGivesTheLastSlot) {
    set_up_reader(0, false, 6);
    open_cards("! nothing but a comment\n");
    std::int16_t keyword = 0, count = 9;
    std::vector<float> values(3, 5.0f);
    bool error = true;
    svc::GTLINE(keyword, count, values, 3, error);
    EXPECT_FALSE(error);
    EXPECT_EQ(keyword, 6);   // the word count: trailing empty lines are not words
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(svc::PARSCM.at_end);
    EXPECT_EQ(values, std::vector<float>(3, 0.0f));
    svc::ARDCRD(keyword, count, values, 3, error);   // and it stays at the end
    EXPECT_EQ(keyword, 6);
    EXPECT_TRUE(svc::PARSCM.at_end);
}

// GTLINE reports an unknown keyword with a fixed text on the screen; it needs no message file, and
// none is opened here.
TEST_F(Cards, UnknownKeywordOfTheTerminalDefinitionOnTheScreen) {
    set_up_reader(0, false, 6);
    open_cards("NONSENSE 1\n");
    std::int16_t keyword = 0, count = 0;
    std::vector<float> values(5);
    bool error = false;
    CapturedOutput out(folder_ + "/screen.bin");
    svc::GTLINE(keyword, count, values, 5, error);
    EXPECT_EQ(out.finish(), " ***ERROR*** invalid command in term ctrl file\n");
    EXPECT_TRUE(error);
}

// With listing and messages on different units both get the card and its marker line, and the
// message text goes to the message unit alone.
TEST_F(Cards, FaultyCardsAreMarked) {
    open_output(20, "LIST.TXT");
    open_output(21, "MSG.TXT");
    set_up_reader(20, false, 21);
    open_messages(21);
    svc::PARSCM.lines_used = 0;   // a page already begun
    // A bad value, an unknown keyword, then a sixth value once typed and once empty. The cards in
    // small letters are listed in capitals, because ARDCRD upper-cases them first.
    open_cards("POINT 1 2X 3\nBOGUS 1\npoint 1 2 3 4 5 6\npoint 1,,,,,,\n");
    std::int16_t keyword = 0, count = 0;
    std::vector<float> values(5);
    bool error = false;
    for (int i = 0; i < 4; ++i) {
        svc::ARDCRD(keyword, count, values, 5, error);
        EXPECT_TRUE(error) << "card " << i + 1;
    }
    const std::string list = closed(20, "LIST.TXT");
    const std::string msg = closed(21, "MSG.TXT");
    // Markers are shifted by the blank that starts each printed line: "2X" stands in columns 9 and
    // 10, so 9 blanks come before its two carets. The sixth value of card 3 is in column 17, the
    // sixth comma of card 4 in column 13.
    const std::string card1 = " POINT 1 2X 3\n" + blanks(9) + "^^\n";
    const std::string card2 = " BOGUS 1\n ^^^^^\n";
    const std::string card3 = " POINT 1 2 3 4 5 6\n" + blanks(17) + "^\n";
    const std::string card4 = " POINT 1,,,,,,\n" + blanks(13) + "^\n";   // the empty sixth value's comma
    EXPECT_EQ(list, card1 + card2 + card3 + card4);
    const std::string by = " **REPORTED BY** MRKERR\n";
    EXPECT_EQ(msg, card1 + " ***ERROR*** bad value\n" + by + card2 + " ***ERROR*** unknown keyword\n" + by + card3 +
                       " ***ERROR*** too many values\n" + by + card4 + " ***ERROR*** too many values\n" + by);
    // Four cards with a marker line each make 8; the message lines went to the other unit and do
    // not count.
    EXPECT_EQ(svc::PARSCM.lines_used, 8);
    EXPECT_TRUE(svc::EMSGCM.error_seen);
}

// When both units are the same, the card and marker printed for the listing also serve the
// message.
TEST_F(Cards, ListingAndMessagesOnOneUnitShowTheCardOnce) {
    open_output(20, "LIST.TXT");
    set_up_reader(20, false, 20);
    open_messages(20);
    svc::PARSCM.lines_used = 0;
    open_cards("POINT X\n");
    std::int16_t keyword = 0, count = 0;
    std::vector<float> values(5);
    bool error = false;
    svc::ARDCRD(keyword, count, values, 5, error);
    EXPECT_EQ(closed(20, "LIST.TXT"), " POINT X\n       ^\n ***ERROR*** bad value\n **REPORTED BY** MRKERR\n");
}

// Card 56 is printed with 3 + 55 = 58 lines used, which is still allowed; card 57 meets 59 and
// starts page 2. Card 58 is the bad one, so its marker line counts on the second page.
TEST_F(Cards, EchoedListingIsPaged) {
    open_output(20, "LIST.TXT");
    open_output(21, "MSG.TXT");
    set_up_reader(20, true, 21);
    open_messages(21);
    std::string text;
    for (int i = 1; i <= 60; ++i) text += (i == 58 ? "POINT Q" : "POINT " + std::to_string(i)) + "\n";
    open_cards(text);
    std::int16_t keyword = 0, count = 0;
    std::vector<float> values(5);
    bool error = false;
    for (int i = 1; i <= 60; ++i) svc::ARDCRD(keyword, count, values, 5, error);
    const std::vector<std::string> list = lines_of(closed(20, "LIST.TXT"));
    // A heading (3 lines) before the first card; the card before which more
    // than 58 lines are used starts the next page: 3 + 56 = 59.
    ASSERT_EQ(list.size(), 3u + 56 + 3 + 4 + 1);   // the bad card's marker line too
    EXPECT_EQ(list[0].substr(0, 1), "\f");
    EXPECT_EQ(list[0].substr(list[0].size() - 9), "PAGE    1");
    EXPECT_EQ(list[3], " POINT 1");
    EXPECT_EQ(list[58], " POINT 56");
    EXPECT_EQ(list[59].substr(0, 1), "\f");
    EXPECT_EQ(list[59].substr(list[59].size() - 9), "PAGE    2");
    EXPECT_EQ(list[62], " POINT 57");
    EXPECT_EQ(list[63], " POINT Q");   // listed once, by the echo
    EXPECT_EQ(list[64], blanks(7) + "^");
    EXPECT_EQ(list[65], " POINT 59");
    // Holds the number for the next heading, not that of the page being printed.
    EXPECT_EQ(svc::PARSCM.page_number, 3);
    EXPECT_EQ(svc::PARSCM.lines_used, 3 + 4 + 1);
    EXPECT_EQ(closed(21, "MSG.TXT"), " POINT Q\n" + blanks(7) + "^\n ***ERROR*** bad value\n **REPORTED BY** MRKERR\n");
}

TEST_F(Cards, MarkerLinePassingThePageStartsOne) {
    open_output(20, "LIST.TXT");
    set_up_reader(20, false, 20);
    open_messages(20);
    // The card takes the count to 58 and its marker to 59, past the 58 allowed, so a new heading
    // follows the marker at once.
    svc::PARSCM.lines_used = 57;
    open_cards("POINT X\n");
    std::int16_t keyword = 0, count = 0;
    std::vector<float> values(5);
    bool error = false;
    svc::ARDCRD(keyword, count, values, 5, error);
    const std::vector<std::string> list = lines_of(closed(20, "LIST.TXT"));
    ASSERT_GE(list.size(), 4u);
    EXPECT_EQ(list[0], " POINT X");
    EXPECT_EQ(list[1], "       ^");
    EXPECT_EQ(list[2].substr(0, 1), "\f");   // 59 lines used: a new page after the marker
}

// A message that cannot be shown still gets the card, the marker and a line with its number, and
// error_seen is set all the same.
TEST_F(Cards, MessagesThatCannotBeShown) {
    open_output(21, "MSG.TXT");
    // Message 1 has a layout that cannot take its item; 2 and 3 do not exist.
    put("ERRMSG.$CT", message_record(4, 2, "(A,F5.2)"));
    svc::OPNERR(19, "ERRMSG.$CT", 21, 21);
    // The 0 given as the number of the last message turns up again in the line for too many
    // values.
    svc::PRSNIT(15, 0, false, 21, 1, 2, 0);
    svc::CMNDIN(21, 15, "WORDS.CMD");
    open_cards("POINT X\nBOGUS\nPOINT 1 2\n");
    std::int16_t keyword = 0, count = 0;
    std::vector<float> values(5);
    bool error = false;
    // A maximum of 1 makes the 2 of the third card one value too many.
    for (int i = 0; i < 3; ++i) svc::ARDCRD(keyword, count, values, 1, error);
    EXPECT_EQ(closed(21, "MSG.TXT"),
              " POINT X\n       ^\n ***ERROR***    1 from program - message not available\n"
              " BOGUS\n ^^^^^\n ***ERROR***    2 from program - message not available\n"
              " POINT 1 2\n         ^\n ***ERROR***    0 from program - message not available\n");
    EXPECT_TRUE(svc::EMSGCM.error_seen);
}

// ---- Command-word files -----------------------------------------------------

TEST_F(Cards, CommandWordFiles) {
    struct Case {
        const char* what;
        std::string file;
        std::vector<std::string> words;
    };
    // These hold the two limits from the accepted side: 34 words, and 262 characters over all
    // words. CommandWordFileFaults goes one past each.
    std::string most_words, most_characters;
    std::vector<std::string> most_words_list, most_characters_list;
    for (int i = 1; i <= 34; ++i) {
        most_words += "W" + std::to_string(i) + "\n";
        most_words_list.push_back("W" + std::to_string(i));
    }
    for (int i = 0; i < 13; ++i) {
        const std::string w(20, static_cast<char>('A' + i));
        most_characters += w + "\n";
        most_characters_list.push_back(w);
    }
    most_characters += "ZZ\n";   // 13 x 20 + 2 = 262 characters
    most_characters_list.push_back("ZZ");
    const std::vector<Case> cases = {
        {"leading blanks stay, trailing go, 20 characters", " AB  \nABCDEFGHIJKLMNOPQRSTUVWXYZ\n\nX\n\n\n",
         {" AB", "ABCDEFGHIJKLMNOPQRST", "", "X"}},
        {"DOS line ends", "ONE\r\nTWO\r\n", {"ONE", "TWO"}},
        {"34 words", most_words, most_words_list},
        {"34 words and trailing empty lines", most_words + "\n\n\n", most_words_list},
        {"262 characters", most_characters, most_characters_list},
        {"an empty file", "", {}},
    };
    for (const Case& c : cases) {
        put("W.CMD", c.file);
        svc::CMNDIN(6, 15, "W.CMD");
        std::vector<std::string> words;
        for (int k = 1; k <= svc::word_count(); ++k) words.emplace_back(svc::loaded_word(k));
        EXPECT_EQ(words, c.words) << c.what;
        EXPECT_FALSE(rt::is_open(15)) << c.what;
    }
}

TEST_F(Cards, HooksReplaceTheSharedForms) {
    // Static, so that the hooks, which are lambdas without captures, can still reach it.
    static int calls = 0;
    calls = 0;
    svc::hooks.CMNDIN = [](std::int16_t, std::int16_t, std::string_view name) {
        ++calls;
        EXPECT_EQ(name, "X.CMD");
    };
    svc::hooks.PRSNIT = [](std::int16_t, std::int16_t, bool, std::int16_t, std::int16_t, std::int16_t,
                           std::int16_t) {
        // The hook calls the shared form, since svc::PRSNIT would lead back to the hook without
        // end. Its own change comes after the call, so that the shared form cannot overwrite it,
        // and its unit 15 takes the place of the 1 passed by the caller.
        svc::shared::PRSNIT(15, 0, false, 6, 1, 2, 3);
        svc::PARSCM.lines_per_page = 60;
        ++calls;
    };
    svc::PRSNIT(1, 2, true, 4, 5, 6, 7);
    svc::CMNDIN(6, 15, "X.CMD");   // no such file: the hook alone runs
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(svc::PARSCM.lines_per_page, 60);
    EXPECT_EQ(svc::PARSCM.input_unit, 15);
}

// ---- Tokens, numbers, texts -------------------------------------------------

TEST(CardTokens, NextToken) {
    struct Case {
        std::string line;
        int start;
        bool none;
        int token_start, token_end;
    };
    // Columns count from 1 and both ends are included, so "34" in "  12 34" is 6 to 7. An empty
    // token has its end one below its start: the comma in column 3 gives 4 and 3. Nothing past
    // column 80 is seen, so 85 digits end at 80 and a scan from 81 finds none.
    const std::vector<Case> cases = {
        {"  12 34", 1, false, 3, 4},
        {"  12 34", 5, false, 6, 7},
        {"12,34", 1, false, 1, 2},
        {"12,34", 3, false, 4, 3},   // a comma: an empty token, the scan past it
        {"\t-5!x", 1, false, 2, 3},
        {"   ! x", 1, true, 0, 0},
        {"     ", 1, true, 0, 0},
        {std::string(80, '1'), 81, true, 0, 0},
        {std::string(80, '1'), 79, false, 79, 80},
        {std::string(85, '1'), 1, false, 1, 80},
    };
    for (const Case& c : cases) {
        std::int16_t start = static_cast<std::int16_t>(c.start), end = -1;
        bool none = !c.none;
        svc::NXTOKN(c.line, start, end, none);
        EXPECT_EQ(none, c.none) << c.line << " from " << c.start;
        if (c.none) continue;
        EXPECT_EQ(start, c.token_start) << c.line << " from " << c.start;
        EXPECT_EQ(end, c.token_end) << c.line << " from " << c.start;
    }
}

TEST(CardTokens, Numbers) {
    struct Case {
        std::string text;
        bool number;
        float value;
    };
    // Blank text, a sign alone and a comment count as the number 0. Reading stops at a comma, so
    // "7,8" is 7 here, whereas PARSE refuses it as a typed answer.
    const std::vector<Case> cases = {
        {"12.5", true, 12.5f}, {"  -.5", true, -0.5f}, {"+", true, 0.0f},     {"", true, 0.0f},
        {"   ", true, 0.0f},   {"! note", true, 0.0f}, {"7,8", true, 7.0f},   {"0.125", true, 0.125f},
        {"1E3", false, 0.0f},  {"1.2.3", false, 0.0f}, {"abc", false, 0.0f},  {"5-", false, 0.0f},
        {"-", true, 0.0f},     {"100000", true, 100000.0f},
    };
    for (const Case& c : cases) {
        float value = -1.0f;
        EXPECT_EQ(svc::LCRACK(c.text, value), c.number) << c.text;
        if (c.number) {
            EXPECT_FLOAT_EQ(value, c.value) << c.text;
        }
    }
}

TEST(CardTokens, IntegerTexts) {
    struct Case {
        int value;
        int width, base;
        char fill;
        bool is_signed;
        std::string text;
    };
    // The length of the text is the field width. A number that does not fit, or a base of 1, fills
    // it with asterisks; "*42" is a fitting number with an asterisk as fill character. Unsigned,
    // the 16 bits of -1 read as 65535 and those of -32768 as 32768.
    const std::vector<Case> cases = {
        {0, 6, 10, ' ', true, "     0"},       {42, 6, 10, ' ', true, "    42"},
        {-7, 6, 10, ' ', true, "    -7"},      {-7, 2, 10, ' ', true, "-7"},
        {-7, 1, 10, ' ', true, "*"},           {32767, 6, 10, ' ', true, " 32767"},
        {-32768, 6, 10, ' ', true, "-32768"},  {-32768, 5, 10, ' ', true, "*****"},
        {-1, 6, 10, ' ', false, " 65535"},     {-1, 4, 16, '0', false, "FFFF"},
        {-32768, 6, 10, '0', false, "032768"}, {255, 8, 2, '0', true, "11111111"},
        {10, 2, 16, ' ', true, " A"},          {35, 3, 36, '.', true, "..Z"},
        {42, 3, 10, '*', true, "*42"},         {5, 3, 1, ' ', true, "***"},
    };
    for (const Case& c : cases) {
        std::string text(static_cast<std::size_t>(c.width), '?');
        svc::INCOD(static_cast<std::int16_t>(c.value), text, static_cast<std::int16_t>(c.base), c.fill, c.is_signed);
        EXPECT_EQ(text, c.text) << c.value << " base " << c.base;
    }
}

TEST(CardTokens, RealTexts) {
    struct Case {
        float value;
        int width, decimals;
        std::string text;
    };
    // The sign and the decimal point take up width: 12345.68 just fills 8 characters, while
    // -12345.60 would need 9. Halves round away from zero, -0.125 giving -0.13. With no decimals
    // the point stays, and 0.50 does not drop its leading zero to fit 3 characters.
    const std::vector<Case> cases = {
        {10.0f, 8, 2, "   10.00"},   {-1.5f, 8, 2, "   -1.50"},    {0.5f, 8, 2, "    0.50"},
        {12345.678f, 8, 2, "12345.68"}, {-12345.6f, 8, 2, "********"}, {1234567.0f, 8, 2, "********"},
        {2.25f, 6, 1, "   2.3"},     {-0.125f, 6, 2, " -0.13"},     {3.0f, 3, 0, " 3."},
        {1.0e20f, 8, 2, "********"}, {5.0f, 8, 10, "********"},     {5.0f, 8, -1, "********"},
        {0.5f, 3, 2, "***"},
    };
    for (const Case& c : cases) {
        std::string text(static_cast<std::size_t>(c.width), '?');
        svc::RNCOD(c.value, text, static_cast<std::int16_t>(c.decimals));
        EXPECT_EQ(text, c.text) << c.value << " with " << c.decimals;
    }
}

TEST(CardTokens, RoundingToIntegers) {
    // The results agree with adding 0.5 and cutting toward zero: -2.6 becomes -2.1 and then -2. So
    // -2.5 gives -2 here but -3 in PARSE. Values beyond 16 bits stop at 32767 and -32768.
    const std::vector<float> reals = {2.5f, 2.49f, -2.5f, -2.6f, -0.7f, 1.0e10f, -1.0e10f, 255.4f};
    // One element more than the count; its 77 has to survive.
    std::vector<std::int16_t> integers(reals.size() + 1, 77);
    svc::TOINTG(reals, static_cast<std::int16_t>(reals.size()), integers);
    EXPECT_EQ(integers, (std::vector<std::int16_t>{3, 2, -2, -2, 0, 32767, -32768, 255, 77}));
}

// The comparison respects case, and a pattern longer than the text is not found.
TEST(CardTokens, Substrings) {
    EXPECT_TRUE(svc::LSCAN4("yes, cancel", "c"));
    EXPECT_TRUE(svc::LSCAN4("ABC", "ABC"));
    EXPECT_FALSE(svc::LSCAN4("ABC", "abc"));
    EXPECT_FALSE(svc::LSCAN4("AB", "ABC"));
}

// The driver runs as a separate process because these faults end the run; inside the test program
// they would end the tests too.
TEST(CommandWordFileFaults, EndTheRun) {
    std::string many, long_words;
    for (int i = 1; i <= 35; ++i) many += "W" + std::to_string(i) + "\n";
    for (int i = 0; i < 13; ++i) long_words += std::string(20, 'A') + "\n";
    long_words += "ZZZ\n";   // 263 characters
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;
    };
    const std::vector<Case> cases = {
        {"no such file", {}},
        {"35 words", {{"BIG.CMD", many}}},
        {"263 characters of words", {{"BIG.CMD", long_words}}},
    };
    for (const Case& c : cases) {
        testkit::RunSpec spec;
        spec.program = SCREEN_DRIVER;
        spec.args = {"words", "BIG.CMD"};
        spec.files = c.files;
        const testkit::RunResult r = testkit::run(spec);
        EXPECT_NE(r.exit_status, 0) << c.what;
        // One text covers the three faults: a file with too many words or characters is also
        // reported as one that could not be opened.
        EXPECT_EQ(r.output,
                  " ***ERROR*** could not open command file BIG.CMD\n **ERROR DETECTED** by CMNDIN\n"
                  "Execution terminated : 0\n")
            << c.what;
        // RESULT has to exist but be empty, since the run ends with no word reported; at() throws
        // if the file is missing.
        EXPECT_EQ(r.files.at("RESULT"), "") << c.what;
    }
}

}  // namespace
