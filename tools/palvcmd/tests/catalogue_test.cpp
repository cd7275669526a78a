// The command catalogue: the compiler's rules, and the shipped command-table
// file and help texts checked against the program's rules.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "palvik/core/blocks.h"
#include "palvik/core/command_numbers.h"
#include "palvik/exec/decoders.h"
#include "palvik/exec/executives.h"
#include "palvik/exec/reader.h"
#include "palvik/exec/recognise.h"
#include "palvik/exec/startup.h"
#include "palvik/exec/tests/shell_fixture.h"
#include "tools/palvcmd/catalogue.h"
#include "tools/palvcmd/index.h"
#include "tools/testkit/bytes.h"
#include "tools/testkit/testkit.h"

namespace {

using palvik_test::framed;
using Records = std::vector<std::vector<std::int16_t>>;

// The framed records of a file, by the record layout's own offsets: a
// 4-byte length word counting data and both words, the data, the word again.
bool unframe(const std::string& bytes, Records& records, std::string& why) {
    // Walks the bytes record by record and stops at the first fault, with the reason in WHY; the
    // records decoded up to then stay in the list. An empty file gives no records and succeeds.
    records.clear();
    std::size_t at = 0;
    while (at < bytes.size()) {
        if (at + 4 > bytes.size()) return why = "a length word cut off", false;
        std::uint32_t length = testkit::le_u32(bytes, at);
        // The length counts its own two words, so 8 is an empty record and five 16-bit words give
        // 10 + 8 = 18. The remainder must be even, and the record must end within the file before
        // its closing word is read.
        if (length < 8 || (length - 8) % 2 != 0 || at + length > bytes.size()) return why = "a bad length word", false;
        if (testkit::le_u32(bytes, at + length - 4) != length) return why = "length words that disagree", false;
        std::vector<std::int16_t> words;
        // The data lie between the two length words, two bytes to a value.
        for (std::size_t p = at + 4; p < at + length - 4; p += 2) words.push_back(testkit::le_i16(bytes, p));
        records.push_back(words);
        at += length;
    }
    return true;
}

std::string read(const std::string& path) { return testkit::read_file(path); }

// The command tables of the shipped file, decoded by the test itself.
struct Shipped {
    // The counts of the first record: N1 entries of IK, NCMD the highest command number, N2 words
    // in JK, N3 characters in K and N4 keys in KY.
    int n1 = 0, ncmd = 0, n2 = 0, n3 = 0, n4 = 0;
    // Indexes stored in the tables count from 1. IK gives a command's first word, negative when
    // the command is accepted outside a run; JK gives a word's first character in K; KY holds
    // three keys a command; INGTO holds 1000 times the executive plus the routine.
    std::vector<std::int16_t> ik, jk, k, ky, header, ingto, printer;
    std::map<int, std::vector<std::string>> words;  // command -> its words
    std::map<int, bool> outside;                    // command -> allowed outside a run

    // The words joined by single blanks. A number without words makes at() throw, so callers pass
    // only numbers found in the map.
    std::string text(int n) const {
        std::string s;
        for (const auto& w : words.at(n)) s += (s.empty() ? "" : " ") + w;
        return s;
    }
    // Returns 0 when no command has these words; command numbers begin at 1, so 0 cannot be
    // mistaken for one.
    int number_of(const std::string& text_of_words) const {
        for (const auto& [n, w] : words)
            if (text(n) == text_of_words) return n;
        return 0;
    }
};

// Decodes the shipped file once for the whole suite, without the program's own reader, so that a
// misreading there cannot hide a fault in the file. The tests only read the shared tables.
class ShippedTables : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string why;
        bytes_ = read(testkit::dos_dir() + "/PALVCMD.DAT");
        ASSERT_TRUE(unframe(bytes_, records_, why)) << why;
        ASSERT_GE(records_.size(), 1u);
        ASSERT_EQ(records_[0].size(), 5u);
        auto& t = tables_;
        t.n1 = records_[0][0], t.ncmd = records_[0][1], t.n2 = records_[0][2], t.n3 = records_[0][3],
        t.n4 = records_[0][4];
        // K and KY are cut into records of at most 512 words, rounded up: 512 words take one
        // record, 513 take two and the limit of 1000 also takes two.
        std::size_t k_records = static_cast<std::size_t>((t.n3 + 511) / 512), ky_records = static_cast<std::size_t>((t.n4 + 511) / 512);
        // Three records come before K (counts, IK, JK) and five after KY (header, INGTO, the two
        // passed over, printer). The total must be right before r steps through them, since
        // records_[r] is not range-checked.
        ASSERT_EQ(records_.size(), 3 + k_records + ky_records + 5) << "records in their order";
        std::size_t r = 1;
        t.ik = records_[r++];
        t.jk = records_[r++];
        for (std::size_t i = 0; i < k_records; ++i) t.k.insert(t.k.end(), records_[r].begin(), records_[r].end()), ++r;
        for (std::size_t i = 0; i < ky_records; ++i) t.ky.insert(t.ky.end(), records_[r].begin(), records_[r].end()), ++r;
        t.header = records_[r++];
        t.ingto = records_[r++];
        r += 2;  // the two records PALVIK reads past
        t.printer = records_[r++];
        // The joined pieces must have the lengths the first record states; the loops below index
        // by those counts.
        ASSERT_EQ(t.ik.size(), static_cast<std::size_t>(t.n1));
        ASSERT_EQ(t.jk.size(), static_cast<std::size_t>(t.n2));
        ASSERT_EQ(t.k.size(), static_cast<std::size_t>(t.n3));
        ASSERT_EQ(t.ky.size(), static_cast<std::size_t>(t.n4));
        for (int n = 1; n <= t.ncmd; ++n) {
            // A command's words run from its own IK entry up to, but not including, the next
            // command's. The sign is only the outside-a-run mark and is dropped here. Reading
            // entry n + 1 for the last command needs the extra entry that IK has.
            int first = std::abs(t.ik[static_cast<std::size_t>(n - 1)]), end = std::abs(t.ik[static_cast<std::size_t>(n)]);
            // Equal entries mean a number that no command uses; it gets no entry in either map,
            // and the tests take a missing entry to mean that.
            if (end <= first) continue;
            for (int w = first; w < end; ++w) {
                std::string word;
                // The character is in the low byte, and a blank ends the word. p counts from 1,
                // hence p - 1; the test against N3 stops a last word that lacks its blank.
                for (int p = t.jk[static_cast<std::size_t>(w - 1)]; p <= t.n3 && (t.k[static_cast<std::size_t>(p - 1)] & 0xFF) != ' '; ++p)
                    word.push_back(static_cast<char>(t.k[static_cast<std::size_t>(p - 1)] & 0xFF));
                t.words[n].push_back(word);
            }
            t.outside[n] = t.ik[static_cast<std::size_t>(n - 1)] < 0;
        }
    }
    // Static because SetUpTestSuite is static and runs before a test object exists.
    static std::string bytes_;
    static Records records_;
    static Shipped tables_;
};
std::string ShippedTables::bytes_;
Records ShippedTables::records_;
Shipped ShippedTables::tables_;

// Checks the counts against the program's limits and against each other, and the fixed sizes of
// the header and printer records.
TEST_F(ShippedTables, CountsFitThePrograms) {
    const auto& t = tables_;
    EXPECT_GE(t.ncmd, 1);
    EXPECT_LE(t.ncmd, 199);
    // The one extra entry closes the word range of the last command.
    EXPECT_EQ(t.n1, t.ncmd + 1);
    EXPECT_LE(t.n2, palvik::cmdtable::kMaxWords);
    EXPECT_LE(t.n3, 1000);
    EXPECT_EQ(t.n4, 3 * t.ncmd);
    EXPECT_EQ(t.ingto.size(), static_cast<std::size_t>(t.ncmd));
    // One word for the length in use, then 34 words of two characters for the 68 characters of the
    // header line.
    ASSERT_EQ(t.header.size(), 35u);
    EXPECT_GE(t.header[0], 0);
    EXPECT_LE(t.header[0], 34);
    ASSERT_EQ(t.printer.size(), 4u);
    // Four words hold eight characters, so the name is filled up with blanks.
    EXPECT_EQ(rt::fixtext::unpack2(t.printer, 8), "PRN:    ");
}

// Follows the pointers from IK to JK to K and checks that each lands inside the next table.
TEST_F(ShippedTables, CrossReferencesStayInRange) {
    const auto& t = tables_;
    for (int n = 1; n <= t.ncmd + 1; ++n) {
        int v = std::abs(t.ik[static_cast<std::size_t>(n - 1)]);
        EXPECT_GE(v, 1) << n;
        EXPECT_LE(v, t.n2 + 1) << n;
        // Entries may be equal, for an unused number, but a smaller one would give a command a
        // range that ends before it starts.
        if (n > 1) { EXPECT_GE(v, std::abs(t.ik[static_cast<std::size_t>(n - 2)])) << "word indexes never go back, at " << n; }
    }
    // The closing entry is one past the last word. It is compared with its sign: it belongs to no
    // command and so is not negative.
    EXPECT_EQ(t.ik.back(), t.n2 + 1);
    for (int w = 1; w <= t.n2; ++w) {
        int p = t.jk[static_cast<std::size_t>(w - 1)];
        EXPECT_GE(p, 1);
        EXPECT_LE(p, t.n3);
        // Index p - 2 is the character before position p, which counts from 1. The word at
        // position 1 has none before it.
        if (p > 1) {  // each word begins just after the blank that ends the one before
            EXPECT_EQ(t.k[static_cast<std::size_t>(p - 2)], rt::fixtext::word1(' ')) << w;
        }
    }
    EXPECT_EQ(t.k.back(), rt::fixtext::word1(' '));
    for (auto c : t.k) { EXPECT_EQ(static_cast<std::uint16_t>(c) >> 8, 0x20) << "one character a word, blank high byte"; }
    // A key is four decimal digits held as one number, so 9999 is the largest.
    for (auto key : t.ky) {
        EXPECT_GE(key, 0);
        EXPECT_LE(key, 9999);
    }
}

// Compares in both directions: what the source gives must be in the tables, and a command in the
// tables must be in the source. A PALVCMD.DAT left over from an earlier catalogue fails here.
TEST_F(ShippedTables, MatchTheirSource) {
    palvcmd::Catalogue catalogue;
    std::string error;
    ASSERT_TRUE(palvcmd::parse(read(PALVIK_CATALOGUE), catalogue, error)) << error;
    std::set<int> numbers;
    for (const auto& c : catalogue.commands) {
        numbers.insert(c.number);
        ASSERT_TRUE(tables_.words.count(c.number)) << c.number;
        EXPECT_EQ(tables_.words.at(c.number), c.words) << c.number;
        EXPECT_EQ(tables_.outside.at(c.number), c.outside_run) << c.number;
        // Entry 7.2 is stored as 7 * 1000 + 2 = 7002. INGTO is indexed by the command number,
        // counted from 1.
        EXPECT_EQ(tables_.ingto[static_cast<std::size_t>(c.number - 1)], c.executive * 1000 + c.routine) << c.number;
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(tables_.ky[static_cast<std::size_t>((c.number - 1) * 3 + j)], c.keys[j]) << c.number;
    }
    for (const auto& [n, w] : tables_.words) { EXPECT_TRUE(numbers.count(n)) << n << " is not in the source"; }
    // The first word of the record is the length, so the text starts at the second.
    EXPECT_EQ(rt::fixtext::unpack2(std::span(tables_.header).subspan(1), 68),
              rt::fixtext::fit(catalogue.header, 68));
    // The length counts 16-bit words of two characters, rounded up: 4 characters give 2, and 5
    // give 3.
    EXPECT_EQ(tables_.header[0], static_cast<std::int16_t>((catalogue.header.size() + 1) / 2));
}

// Checks that what the tables point to exists in the program: a built routine for each command's
// entry, and a built decoder for each digit of its keys.
TEST_F(ShippedTables, EveryCommandRunsABuiltRoutine) {
    for (const auto& [n, w] : tables_.words) {
        int entry = tables_.ingto[static_cast<std::size_t>(n - 1)];
        // Takes the entry apart again: 7002 gives executive 7 and routine 2. This works because a
        // routine number stays below 1000.
        EXPECT_TRUE(palvik::routing_table(entry / 1000).built(entry % 1000, n)) << tables_.text(n) << " routes to " << entry;
        for (int j = 0; j < 3; ++j) {
            int key = tables_.ky[static_cast<std::size_t>((n - 1) * 3 + j)];
            // The four digits from the left: key 1230 gives 1, 2, 3 and 0, and each digit selects
            // a decoder by itself.
            for (int d : {key / 1000, key / 100 % 10, key / 10 % 10, key % 10})
                EXPECT_TRUE(palvik::decoder_is_built(d)) << tables_.text(n) << " has key " << d;
        }
    }
    // A number without a command must have entry 0, so that no routine is left attached to a gap
    // in the numbering.
    for (int n = 1; n <= tables_.ncmd; ++n)
        if (!tables_.words.count(n)) { EXPECT_EQ(tables_.ingto[static_cast<std::size_t>(n - 1)], 0) << n; }
}

// The program's code relies on some commands having fixed numbers. This test holds the catalogue
// to them, so renumbering one of these commands fails here.
TEST_F(ShippedTables, TheShellsNumbersKeepEveryRule) {
    const auto& t = tables_;
    // number_of gives 0 for a command the tables lack. START OF RUN, DEFINE and EXECUTE may be
    // absent, so their numbers are checked only when found; END OF RUN, END OF SESSION and HELP
    // must be there.
    int eor = t.number_of("END OF RUN"), eos = t.number_of("END OF SESSION"), help = t.number_of("HELP");
    int sor = t.number_of("START OF RUN"), define = t.number_of("DEFINE"), execute = t.number_of("EXECUTE");
    ASSERT_NE(eos, 0) << "the session must be able to end";
    // The end of a run is below 4, the end of the session is not; both leave edit mode.
    EXPECT_EQ(eor, 3);
    EXPECT_EQ(eos, 4);
    EXPECT_FALSE(t.outside.at(eor)) << "END OF RUN belongs to a run";
    EXPECT_TRUE(t.outside.at(eos)) << "the session can end outside a run";
    EXPECT_EQ(t.ingto[static_cast<std::size_t>(eor - 1)], 7001);
    EXPECT_EQ(t.ingto[static_cast<std::size_t>(eos - 1)], 7002);
    EXPECT_EQ(help, 189);
    EXPECT_TRUE(t.outside.at(help));
    // The numbers fixed for the commands that come later.
    if (sor) { EXPECT_EQ(sor, 186); }
    // Define reads its line itself: only command 126 reaches its routine
    // with the line neither decoded nor checked.
    if (define) { EXPECT_EQ(define, 126); }
    if (execute) { EXPECT_EQ(execute, 188); }
    EXPECT_FALSE(t.words.count(2)) << "command 2 raises the error ceiling for good";
    // No two commands have the same words.
    std::set<std::string> texts;
    // insert reports false in its second part when the text is already in the set.
    for (const auto& [n, w] : t.words) { EXPECT_TRUE(texts.insert(t.text(n)).second) << t.text(n); }
}

// The shipped tables loaded by PALVIK's own start-up, and typed commands.
class ShippedRecognition : public palvik_test::ShellTest {
protected:
    // Puts the shipped file where the program looks for it and lets KZPAR load it, so the tests
    // type commands against the tables as the program itself holds them.
    void SetUp() override {
        ShellTest::SetUp();
        put_file("PALVCMD.DAT", read(testkit::dos_dir() + "/PALVCMD.DAT"));
        // Starts at 0 so that the 1 expected below can only have been set by KZPAR.
        std::int16_t nsw = 0;
        keyboard("");
        palvik::KZPAR(nsw);
        ASSERT_EQ(nsw, 1);
        load_catalogue();
    }
    // The expected words and flags come from the catalogue source, not from the loaded tables, so
    // that the tables are not checked against themselves.
    void load_catalogue() {
        palvcmd::Catalogue catalogue;
        std::string error;
        ASSERT_TRUE(palvcmd::parse(read(PALVIK_CATALOGUE), catalogue, error)) << error;
        for (const auto& cmd : catalogue.commands) {
            std::string text;
            for (const auto& w : cmd.words) text += (text.empty() ? "" : " ") + w;
            tables_words_[cmd.number] = text;
            tables_outside_[cmd.number] = cmd.outside_run;
        }
    }
    std::map<int, std::string> tables_words_;
    std::map<int, bool> tables_outside_;
    // PREVIOUS the command before: as right after POINT by default, so that
    // the commands accepted only then (the attributes of the point just
    // entered) are reached as well; the template lanes follow a template
    // station.
    std::int16_t recognise(const std::string& typed, bool in_run, std::int16_t previous = palvik::cmd::kPoint) {
        // The switch is 0 while a run is active and 1 outside one. The fields set here are shared
        // by the whole program, so each call sets them again and one typed command cannot affect
        // the next.
        palvik::RUNCM.run_switch = in_run ? 0 : 1;
        palvik::RUNCM.error_count = 0;
        palvik::RUNCM.continuation = 0;
        // No command has the number -1, so a result that KZCMG did not set cannot pass for a
        // recognised command.
        palvik::DATACM.NMCMD = -1;
        palvik::DATACM.NCDSV = previous;
        // This one line is all the input. If KZCMG comes to the end of the input instead of
        // accepting the line, the result is -1, which equals no command number.
        keyboard(typed + "\n");
        std::int16_t ihpsw = 0;
        palvik::KZCMG(ihpsw);
        return palvik::input_has_ended() ? -1 : palvik::DATACM.NMCMD;
    }
};

// The command before that lets NUMBER be recognised.
std::int16_t previous_for(int number) {
    // LANES is accepted after TEMPLATE STATION; the other commands are tried as if POINT came
    // before.
    return number == palvik::cmd::kLanes ? palvik::cmd::kTemplateStation : palvik::cmd::kPoint;
}

// Single letters must select exactly these commands. A new command whose words begin with the same
// letters could make a short form ambiguous, and this test would show it.
TEST_F(ShippedRecognition, TheShortFormsOfTheRunCommandsAreUnique) {
    struct Case {
        const char* typed;
        const char* command;
    } cases[] = {{"E O S", "END OF SESSION"}, {"E O R", "END OF RUN"}, {"S O R", "START OF RUN"}};
    palvcmd::Catalogue catalogue;
    std::string error;
    ASSERT_TRUE(palvcmd::parse(read(PALVIK_CATALOGUE), catalogue, error));
    for (const auto& c : cases) {
        // Stays 0 when the catalogue lacks the words, which the assertion below reports by name
        // before anything is typed.
        int expected = 0;
        for (const auto& cmd : catalogue.commands) {
            std::string text;
            for (const auto& w : cmd.words) text += (text.empty() ? "" : " ") + w;
            if (text == c.command) expected = cmd.number;
        }
        ASSERT_NE(expected, 0) << c.command << " is not in the catalogue";
        EXPECT_EQ(recognise(c.typed, true), expected) << c.typed;
    }
}

// Types each command's full words during a run, and outside one when the catalogue allows that.
// The HELP form is typed with no run active, also for commands that belong to a run, since asking
// for help does not start them.
TEST_F(ShippedRecognition, EveryCommandIsReachedByItsWordsAndItsHelp) {
    palvcmd::Catalogue catalogue;
    std::string error;
    ASSERT_TRUE(palvcmd::parse(read(PALVIK_CATALOGUE), catalogue, error));
    for (const auto& cmd : catalogue.commands) {
        std::string text;
        for (const auto& w : cmd.words) text += (text.empty() ? "" : " ") + w;
        // HELP typed alone is a request for the general page and gives no command number, so it is
        // tried only in the form HELP HELP.
        if (cmd.words.front() != "HELP") {
            EXPECT_EQ(recognise(text, true, previous_for(cmd.number)), cmd.number) << text;
            if (cmd.outside_run) { EXPECT_EQ(recognise(text, false), cmd.number) << text; }
        }
        // HELP with the command names it, in a run and outside.
        EXPECT_EQ(recognise("HELP " + text, false), cmd.number) << "HELP " << text;
        // Its help page is shipped, and the general page lists it.
        std::string page = read(testkit::dos_dir() + "/PALVHLP/HELP." + std::to_string(cmd.number));
        EXPECT_FALSE(page.empty()) << "no help page for " << text;
        EXPECT_NE(page.find(text), std::string::npos) << "the page of " << text << " names it";
        // Only the presence of the words is checked here; the rows of the table are compared in
        // the next test.
        EXPECT_NE(read(testkit::dos_dir() + "/PALVHLP/HELP.0").find(text), std::string::npos) << text;
    }
}

TEST_F(ShippedRecognition, TheGeneralPagesTableMatchesTheCommands) {
    // Its rows: number, command words, a short form that must select the
    // command, and whether it is accepted outside a run.
    std::istringstream in(read(testkit::dos_dir() + "/PALVHLP/HELP.0"));
    std::string line;
    // npos means that the heading has not been seen yet; lines before it are skipped.
    std::size_t words_at = std::string::npos, short_at = 0, outside_at = 0;
    int rows = 0;
    // Cuts a column out of the current line and drops the blanks after it. A line that ends before
    // the column gives an empty text: min keeps substr from throwing, and for a field of blanks
    // npos + 1 is 0, which erases it all.
    auto field = [&](std::size_t from, std::size_t to) {
        std::string f = line.substr(std::min(from, line.size()), to - from);
        f.erase(f.find_last_not_of(' ') + 1);
        return f;
    };
    while (std::getline(in, line)) {
        // The column positions come from the heading, so the page may change its widths as long as
        // the rows stay in line with it.
        if (line.find("NUMBER  COMMAND") != std::string::npos) {
            words_at = line.find("COMMAND");
            short_at = line.find("ALSO WRITTEN");
            outside_at = line.find("OUTSIDE A RUN");
            continue;
        }
        if (words_at == std::string::npos) continue;
        std::string lead = line.substr(0, std::min(words_at, line.size()));
        lead.erase(0, lead.find_first_not_of(' '));
        lead.erase(lead.find_last_not_of(' ') + 1);
        // After the heading, the first line whose lead is not a plain number ends the table, and a
        // blank line does so too. The check also keeps stoi from throwing on text.
        if (lead.empty() || lead.find_first_not_of("0123456789") != std::string::npos) break;  // the table ends
        int number = std::stoi(lead);
        std::string words = field(words_at, short_at), short_form = field(short_at, outside_at);
        bool outside = field(outside_at, line.size()) == "yes";
        ++rows;
        // Stops the test at a number the catalogue lacks; going on would make operator[] add it to
        // the map and spoil the count of rows below.
        ASSERT_TRUE(tables_words_.count(number)) << line;
        EXPECT_EQ(tables_words_[number], words) << line;
        EXPECT_EQ(tables_outside_[number], outside) << line;
        if (words == "HELP") continue;  // a help request, not a command
        // Typed during a run, with the command before that it needs; a short form that fits
        // several commands would not give this number.
        EXPECT_EQ(recognise(short_form, true, previous_for(number)), number) << short_form;
        if (outside) { EXPECT_EQ(recognise(short_form, false), number) << short_form; }
    }
    // Rows with unknown numbers have already failed, so a smaller count means that a command has
    // no row.
    EXPECT_EQ(rows, static_cast<int>(tables_words_.size())) << "every command has its row";
}

// The short forms that the general help page shows select their commands.
TEST_F(ShippedRecognition, TheShortFormsOnTheHelpPageSelectTheirCommands) {
    // Reads the table by the heading's two right-hand columns only and checks the short forms, not
    // the words.
    std::istringstream in(read(testkit::dos_dir() + "/PALVHLP/HELP.0"));
    int checked = 0;
    std::size_t short_at = std::string::npos, outside_at = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.find("ALSO WRITTEN") != std::string::npos) {
            short_at = line.find("ALSO WRITTEN");
            outside_at = line.find("OUTSIDE A RUN");
            continue;
        }
        if (short_at == std::string::npos) continue;
        const std::string head = line.substr(0, 9);
        // The table ends at a line that stops short of the last column, or whose first nine
        // characters hold anything but blanks and digits, or no digit. The length test also keeps
        // the substr calls below within the line.
        if (line.size() < outside_at || head.find_first_not_of(" 0123456789") != std::string::npos ||
            head.find_first_of("0123456789") == std::string::npos)
            break;
        int number = std::stoi(line.substr(0, 9));
        std::string shortened(rt::fixtext::trim(line.substr(short_at, outside_at - short_at)));
        // rfind with position 0 can match only at the start, so this asks whether the column
        // begins with "yes".
        bool outside = line.substr(outside_at).rfind("yes", 0) == 0;
        if (number == 189) continue;  // HELP alone is the help request
        EXPECT_EQ(recognise(shortened, true, previous_for(number)), number) << shortened;
        if (outside) { EXPECT_EQ(recognise(shortened, false), number) << shortened; }
        ++checked;
    }
    // Without a least count the test would pass on a page whose heading was not found or whose
    // table broke off early, because then nothing is typed.
    EXPECT_GT(checked, 40);
}

// Goes through every entry of the help folder, so a new page is checked without being named here.
// Tabs are refused because their width on the screen is not the one character counted.
TEST(HelpTexts, LinesFitTheTerminal) {
    for (const auto& entry : std::filesystem::directory_iterator(testkit::dos_dir() + "/PALVHLP")) {
        std::istringstream in(read(entry.path().string()));
        int n = 0;
        for (std::string line; std::getline(in, line); ++n) {
            EXPECT_LE(line.size(), 80u) << entry.path() << " line " << n + 1;
            EXPECT_EQ(line.find('\t'), std::string::npos) << entry.path() << " line " << n + 1;
        }
        // n has counted the lines, so 0 means an empty page.
        EXPECT_GT(n, 0) << entry.path();
    }
}

// Each source has one fault, and the whole message is compared, including the line number, which
// counts from 1. The limits on size are a matter for build_records, not parse, so they are tried
// separately at the end.
TEST(Compiler, RefusesFaultyCatalogues) {
    struct Case {
        const char* source;
        const char* error;
    } cases[] = {
        {"header H\nprinter P\ncommand 0 outside 0000 0000 0000 1.0 X\n", "line 3: command number out of range 1 to 199"},
        {"header H\nprinter P\ncommand 200 outside 0000 0000 0000 1.0 X\n", "line 3: command number out of range 1 to 199"},
        {"header H\nprinter P\ncommand 5 outside 0000 0000 0000 1.0 X\ncommand 5 run 0000 0000 0000 1.0 Y\n",
         "line 4: command number 5 given twice"},
        {"header H\nprinter P\ncommand 5 always 0000 0000 0000 1.0 X\n", "line 3: expected 'outside' or 'run', found 'always'"},
        {"header H\nprinter P\ncommand 5 run 000 0000 0000 1.0 X\n", "line 3: key digits must be three groups of four digits"},
        {"header H\nprinter P\ncommand 5 run 0000 0000 0000 0.1 X\n", "line 3: bad executive and routine '0.1' (expected E.R, E 1 to 9)"},
        {"header H\nprinter P\ncommand 5 run 0000 0000 0000 7 X\n", "line 3: bad executive and routine '7' (expected E.R, E 1 to 9)"},
        {"header H\nprinter P\ncommand 5 run 0000 0000 0000 1.0 Locate\n", "line 3: command words are capital letters only: 'Locate'"},
        {"header H\nprinter P\ncommand 5 run 0000 0000 0000 1.0\n", "line 3: command without words"},
        {"header H\nprinter P\ncommand 5 run 0000\n", "line 3: incomplete command line"},
        {"header H\nprinter PRINTER.OUT\n", "line 2: printer name of 1 to 8 characters expected"},
        {"header H\nprinter P\nlist everything\n", "line 3: unknown keyword 'list'"},
        {"printer P\n", "the catalogue needs a header line and a printer line"},
        {"header H\nprinter P\ncommand 5 run 0000 0000 0000 1.0 X\nnumber 5 Y\n", "line 4: command number 5 given twice"},
        {"header H\nprinter P\nnumber 200 Y\n", "line 3: command number out of range 1 to 199"},
        {"header H\nprinter P\nnumber 7\n", "line 3: command without words"},
        {"header H\nprinter P\nnumber\n", "line 3: incomplete number line"},
    };
    for (const auto& c : cases) {
        palvcmd::Catalogue catalogue;
        std::string error;
        EXPECT_FALSE(palvcmd::parse(c.source, catalogue, error)) << c.source;
        EXPECT_EQ(error, c.error) << c.source;
    }
    // Tables too large for the program.
    std::string source = "header H\nprinter P\n";
    // Each word takes 90 letters and a blank, 91 characters, so eleven take 1001, one more than
    // the limit; ten would take 910. The letters differ from B to L because equal words would be
    // stored only once and would fit.
    for (int n = 1; n <= 11; ++n)
        source += "command " + std::to_string(n) + " run 0000 0000 0000 1.0 " + std::string(90, static_cast<char>('A' + n)) + "\n";
    palvcmd::Catalogue catalogue;
    Records records;
    std::string error;
    ASSERT_TRUE(palvcmd::parse(source, catalogue, error)) << error;
    // The source is well formed, so parse has accepted it and the fault appears only when the
    // tables are laid out.
    EXPECT_FALSE(palvcmd::build_records(catalogue, records, error));
    EXPECT_EQ(error, "command words take more than 1000 characters");
}

// A catalogue small enough to work out by hand, with gaps at numbers 1 and 3, a command of two
// words, and one command of each kind, outside and run.
TEST(Compiler, BuildsTheRecordsOfTheTableFile) {
    const char* source = R"(
# a comment
header AB C
printer LPT1:
command 2 outside 1230 0000 0009 7.2 E S
command 4 run     0000 0000 0000 2.15 GO
)";
    palvcmd::Catalogue catalogue;
    Records records;
    std::string error;
    ASSERT_TRUE(palvcmd::parse(source, catalogue, error)) << error;
    ASSERT_TRUE(palvcmd::build_records(catalogue, records, error)) << error;
    auto c = [](char ch) { return rt::fixtext::word1(ch); };
    // The highest number is 4, so N1 = 4 + 1 = 5 and N4 = 3 * 4 = 12. E, S and GO with their
    // blanks take 2 + 2 + 3 = 7 characters. Command 2 has words 1 and 2 and is negative; numbers 3
    // and 4 both start at word 3, so 3 is empty; the closing entry is 4. KY and INGTO hold zeros
    // for the gaps.
    Records expected = {
        {5, 4, 3, 7, 12},                                   // N1, NCMD, N2, N3, N4
        {1, -1, 3, 3, 4},                                   // IK: 1 and 3 have no words; 2 allowed outside a run
        {1, 3, 5},                                          // JK
        {c('E'), c(' '), c('S'), c(' '), c('G'), c('O'), c(' ')},  // K
        {0, 0, 0, 1230, 0, 9, 0, 0, 0, 0, 0, 0},            // KY
        {},                                                 // the header record, below
        {0, 7002, 0, 2015},                                 // INGTO
        {0},
        {0},
        {},                                                 // the printer, below
    };
    // The length word and 34 words of text; the copy below starts at the second word to leave the
    // length in place.
    expected[5] = std::vector<std::int16_t>(35, 0);
    expected[5][0] = 2;  // four characters: two words
    auto header = palvik::packed<34>("AB C");
    std::copy(header.begin(), header.end(), expected[5].begin() + 1);
    auto printer = palvik::packed<4>("LPT1:");
    expected[9].assign(printer.begin(), printer.end());
    EXPECT_EQ(records, expected);
}

TEST(Compiler, StoresEachWordOnce) {
    // Eleven commands sharing one long word fit: its characters are stored
    // once and every command points to them.
    std::string source = "header H\nprinter P\n";
    // The short words WB to WL differ, so each is stored by itself. Without sharing, the long word
    // alone would need 11 * 91 = 1001 characters and the tables would not fit.
    for (int n = 1; n <= 11; ++n)
        source += "command " + std::to_string(n) + " run 0000 0000 0000 1.0 " + std::string(90, 'A') + " W" +
                  static_cast<char>('A' + n) + "\n";
    palvcmd::Catalogue catalogue;
    Records records;
    std::string error;
    ASSERT_TRUE(palvcmd::parse(source, catalogue, error)) << error;
    ASSERT_TRUE(palvcmd::build_records(catalogue, records, error)) << error;
    // 91 characters for the long word and three for each short one, its blank included: 91 + 33 =
    // 124.
    EXPECT_EQ(records[0][3], 91 + 11 * 3) << "the long word once, then a short word for each command";
    const auto& jk = records[2];
    ASSERT_EQ(jk.size(), 22u);
    // Steps by two because each command has a pair of entries: the shared word at position 1, then
    // its own. The short words follow from position 92, so the second command (w = 2) has 92 + 3 =
    // 95.
    for (std::size_t w = 0; w < jk.size(); w += 2) {
        EXPECT_EQ(jk[w], 1) << w;
        EXPECT_EQ(jk[w + 1], 92 + 3 * static_cast<int>(w / 2)) << w;
    }
}

// The source gives 186 before 4, so the order checked below can only come from sorting by number
// across commands and named numbers.
TEST(Compiler, NamesEveryCommandAndNamedNumberInTheHeader) {
    const char* source = R"(
header H
printer P
command 186 outside 9669 6000 0000 2.1 START OF RUN
command   4 outside 0000 0000 0000 7.2 END OF SESSION
number  163 TEMPLATE STATION
)";
    palvcmd::Catalogue catalogue;
    std::string text, error;
    ASSERT_TRUE(palvcmd::parse(source, catalogue, error)) << error;
    ASSERT_EQ(catalogue.numbers.size(), 1u);
    EXPECT_EQ(catalogue.numbers[0].number, 163);
    ASSERT_TRUE(palvcmd::numbers_header(catalogue, text, error)) << error;
    // In the order of the numbers; a named number is no command of the tables.
    std::size_t eos = text.find("constexpr std::int16_t kEndOfSession = 4;  // END OF SESSION\n");
    std::size_t tpl = text.find("constexpr std::int16_t kTemplateStation = 163;  // TEMPLATE STATION\n");
    std::size_t sor = text.find("constexpr std::int16_t kStartOfRun = 186;  // START OF RUN\n");
    // find gives npos, the largest value, for a missing line, so this must be checked apart from
    // the comparisons of position.
    EXPECT_NE(eos, std::string::npos) << text;
    EXPECT_LT(eos, tpl) << text;
    EXPECT_LT(tpl, sor) << text;
    EXPECT_NE(text.find("namespace palvik::cmd {"), std::string::npos) << text;
    Records records;
    ASSERT_TRUE(palvcmd::build_records(catalogue, records, error)) << error;
    // NCMD is the highest command number, 186, not the count of two commands.
    EXPECT_EQ(records[0][1], 186) << "the named number adds no command";
    // A name is "k" and the words, each capitalised.
    EXPECT_EQ(palvcmd::constant_name({"END", "RUN"}), "kEndRun");
    EXPECT_EQ(palvcmd::constant_name({"ENDRUN"}), "kEndrun");
    // Two commands with the same name are refused.
    ASSERT_TRUE(palvcmd::parse("header H\nprinter P\ncommand 5 run 0000 0000 0000 1.0 LIST\nnumber 6 LIST\n",
                               catalogue, error));
    // parse accepts equal words under different numbers; the clash matters only for the constants,
    // so it is found here, also between a command and a named number.
    EXPECT_FALSE(palvcmd::numbers_header(catalogue, text, error));
    EXPECT_EQ(error, "two commands are named kList (command 6)");
}

// Runs the built program through the shell, to cover its arguments, exit status and messages as
// well as the library functions beneath.
TEST(Compiler, TheToolWritesTheHeaderOfNumbers) {
    std::string folder = testkit::make_temp_dir();
    testkit::write_file(folder + "/src.txt", "header H\nprinter PRN:\ncommand 4 outside 0000 0000 0000 7.2 END OF SESSION\n");
    std::string command = std::string(PALVCMD) + " --numbers " + folder + "/src.txt " + folder + "/numbers.h";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_NE(read(folder + "/numbers.h").find("kEndOfSession = 4;"), std::string::npos);
    testkit::write_file(folder + "/bad.txt", "header H\nprinter P\nnumber 4 A\nnumber 5 A\n");
    // The shell sends the error output to a file, where the message can be read after the program
    // has ended.
    command = std::string(PALVCMD) + " --numbers " + folder + "/bad.txt " + folder + "/bad.h 2>" + folder + "/err.txt";
    EXPECT_NE(std::system(command.c_str()), 0);
    EXPECT_NE(read(folder + "/err.txt").find("two commands are named kA"), std::string::npos);
}

// Compares the whole file, byte for byte, with the fixture's framing of the records for the same
// source, so the length words are checked as well as the data.
TEST(Compiler, TheToolWritesTheFramedRecords) {
    std::string folder = testkit::make_temp_dir();
    std::string source = "header H\nprinter PRN:\ncommand 4 outside 0000 0000 0000 7.2 END OF SESSION\n";
    testkit::write_file(folder + "/src.txt", source);
    std::string command = std::string(PALVCMD) + " " + folder + "/src.txt " + folder;
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(read(folder + "/PALVCMD.DAT"), framed(palvik_test::catalogue_records(source)));
    // A faulty source is refused and names its fault.
    testkit::write_file(folder + "/bad.txt", "header H\n");
    command = std::string(PALVCMD) + " " + folder + "/bad.txt " + folder + " 2>" + folder + "/err.txt";
    // system gives 0 only for a successful end, so another value means that the program refused
    // the source.
    EXPECT_NE(std::system(command.c_str()), 0);
    EXPECT_NE(read(folder + "/err.txt").find("needs a header line and a printer line"), std::string::npos);
}

// The README's command table is the index the catalogue and the routing
// tables give: every command reaches a named routine defined in a file, and
// the table says so as the code does.
TEST(CommandIndex, TheReadmeTableIsTheIndexOfTheCode) {
    palvcmd::Catalogue catalogue;
    std::string error;
    ASSERT_TRUE(palvcmd::parse(read(PALVIK_CATALOGUE), catalogue, error)) << error;
    const auto rows = palvcmd::command_index(catalogue, SUITE_SOURCE_DIR);
    // A row is made even for a command that reaches no routine, so the counts must agree.
    ASSERT_EQ(rows.size(), catalogue.commands.size());
    for (const auto& r : rows) {
        if (r.number == palvik::cmd::kHelp) continue;  // the recogniser answers HELP: it runs no routine
        EXPECT_FALSE(r.function.empty()) << r.number << " " << r.words << " reaches no routine";
        EXPECT_FALSE(r.file.empty()) << r.function << " (command " << r.number << ") is defined nowhere";
    }
    // The texts must agree to the last newline, because the program writes exactly this text
    // between the markers.
    EXPECT_EQ(palvcmd::index_in(read(std::string(SUITE_SOURCE_DIR) + "/README.md")), palvcmd::index_table(rows))
        << "the README's command table is out of date: palvcmd-index data/palvik/commands.txt . README.md";
}

TEST(CommandIndex, TheIndexIsReplacedBetweenItsMarkers) {
    const std::string before = "text\n";
    std::string readme = before + std::string(palvcmd::kIndexBegin) + "| old |\n" + std::string(palvcmd::kIndexEnd) +
                         "after\n";
    ASSERT_TRUE(palvcmd::replace_index(readme, "| new |\n"));
    // The text on both sides and the two markers must come through unchanged, so that a second run
    // finds its place again.
    EXPECT_EQ(readme,
              before + std::string(palvcmd::kIndexBegin) + "| new |\n" + std::string(palvcmd::kIndexEnd) + "after\n");
    EXPECT_EQ(palvcmd::index_in(readme), "| new |\n");
    // With the begin marker alone there is no end to replace up to. replace_index refuses, and
    // index_in gives an empty text, the same as it gives for markers with nothing between them.
    std::string no_end = std::string(palvcmd::kIndexBegin) + "| old |\n";
    EXPECT_FALSE(palvcmd::replace_index(no_end, "x"));
    EXPECT_EQ(palvcmd::index_in(no_end), "");
}

}  // namespace
