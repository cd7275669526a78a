// Command files and variables: the token cutter, the substitution of a
// command-file line, the define command and its definitions file (decoded
// here with its own offsets), the lookup and the execute command.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "palvik/core/blocks.h"
#include "palvik/core/fileserv.h"
#include "palvik/core/reports.h"
#include "palvik/exec/cmdfiles.h"
#include "palvik/exec/reader.h"
#include "palvik/exec/tests/shell_fixture.h"
#include "runtime/fixtext.h"
#include "runtime/units.h"
#include "tools/testkit/bytes.h"

namespace palvik_test {
namespace {

using namespace palvik;

std::vector<std::int16_t> a1(std::string_view s) {
    std::vector<std::int16_t> w;
    for (char c : s) w.push_back(rt::fixtext::word1(c));
    return w;
}

std::string chars(std::span<const std::int16_t> w) {
    std::string s;
    for (auto c : w) s.push_back(rt::fixtext::char1(c));
    return s;
}

class CommandFilesTest : public ShellTest {
protected:
    static void define(std::string_view rest);
    static void execute(std::string_view line);
    static std::string next_line();
};

// ---------------------------------------------------------------- PALAP

struct TokenCase {
    std::int16_t type;
    std::string text;
    std::int16_t n1, n2, capacity;
    std::string token;  // blank padded to the capacity
    std::int16_t n1_out, length;
};

TEST_F(CommandFilesTest, TokenCutterTakesLettersAndDigitsByType) {
    const TokenCase cases[] = {
        {2, "  ABC12 X", -1, 9, 6, "ABC12 ", 7, 5},    // leading blanks passed over
        {2, "[X-1]", -2, 4, 6, "X     ", 2, 1},        // the name ends at "-"
        {2, "ABCDEFGH = 5", -1, 12, 6, "ABCDEF", 6, 6},  // cut at the capacity
        {2, "abc ABC", -1, 7, 6, "abc   ", 3, 3},      // small letters kept
        {3, "abc", -1, 3, 6, "ABC   ", 3, 3},          // small letters turned into capitals
        {1, "abc DEF", -1, 7, 6, "DEF   ", 7, 3},      // type 1 takes capitals only
        {2, "12 = 5", -1, 6, 6, "      ", 6, 0},       // no letter: no token, N1 = N2
        {2, "XY AB", 1, 5, 6, "AB    ", 5, 2},         // N1 > 0: after the first blank
        {2, "XY AB", 0, 5, 6, "AB    ", 5, 2},         // 0 counts as 1
        {2, "XYZ", 1, 3, 6, "      ", 3, 0},           // no blank after N1
        {2, "ABCD", -1, 4, 2, "AB", 2, 2},             // a capacity of 2
        {2, "A1B2 C", -3, 6, 6, "B2    ", 4, 2},       // from column 3 on
        {2, "[]", -2, 1, 6, "      ", 1, 0},           // an empty field
    };
    for (const auto& c : cases) {
        auto text = a1(c.text);
        std::vector<std::int16_t> out(static_cast<std::size_t>(c.capacity), 0);
        std::int16_t n1 = c.n1, len = c.capacity;
        PALAP(c.type, text, n1, c.n2, out, len);
        EXPECT_EQ(chars(out), c.token) << c.text;
        EXPECT_EQ(n1, c.n1_out) << c.text;
        EXPECT_EQ(len, c.length) << c.text;
    }
}

// ---------------------------------------------------------------- substitution

struct SubstitutionCase {
    std::string name;
    std::string source;
    bool done;
    std::vector<std::string> lines;  // output columns, without the copy's leading blank
};

TEST_F(CommandFilesTest, SubstitutionReplacesReferencesAndBreaksLongLines) {
    const std::map<std::string, std::string> variables = {
        {"N", "15"}, {"X", "7"}, {"abc", "1"}, {"ABC", "2"}, {"TEN", "1234567890"}};
    std::vector<std::string> looked_up;
    VariableLookup lookup = [&](const VariableName& name, std::int16_t length, Definition& text) -> std::int16_t {
        std::string key = chars(name).substr(0, static_cast<std::size_t>(length));
        looked_up.push_back(key);
        text.fill(rt::fixtext::word1(' '));
        auto it = variables.find(key);
        if (it == variables.end()) return 0;
        for (std::size_t i = 0; i < it->second.size(); ++i) text[i] = rt::fixtext::word1(it->second[i]);
        return static_cast<std::int16_t>(it->second.size());
    };
    const std::string x70(70, 'X'), z80(80, 'Z');
    const SubstitutionCase cases[] = {
        {"plain reference", "P [N] 100", true, {"P 15 100"}},
        {"blanks inside the brackets", "A [ X ] [X]", true, {"A 7 7"}},
        {"name ends at a non-letter", "B [X-1] C", true, {"B 7 C"}},
        {"case counts", "[abc] [ABC]", true, {"1 2"}},
        {"no closing bracket: the rest of the line is the name", "A [X rest of it", true, {"A 7"}},
        {"no references", "LOCATE 1 2", true, {"LOCATE 1 2"}},
        {"blank line", "", true, {" "}},
        {"undefined name", "P [Q] 1", false, {}},
        {"digit only names nothing", "P [1]", false, {}},
        {"empty brackets name nothing", "P []", false, {}},
        // Column 80 filled: split at the last blank, which begins the next line.
        {"line reaching column 80", x70 + " YYYYYYYYY", true, {x70 + " ", " YYYYYYYYY"}},
        // The definition would reach column 80: it starts a new line at column 2.
        {"definition that does not fit", x70 + " [TEN] Z", true, {x70 + " ", " 1234567890 Z"}},
        // No blank to break at: split after column 79 so that nothing is lost.
        {"no blank in the line", z80, true, {z80.substr(0, 79), "Z"}},
    };
    for (const auto& c : cases) {
        std::vector<std::int16_t> source(80, rt::fixtext::word1(' '));
        for (std::size_t i = 0; i < c.source.size(); ++i) source[i] = rt::fixtext::word1(c.source[i]);
        std::vector<std::vector<std::int16_t>> lines;
        looked_up.clear();
        EXPECT_EQ(substitute_line(source, lookup, lines), c.done) << c.name;
        if (!c.done) continue;
        std::vector<std::string> got;
        for (const auto& l : lines) got.push_back(chars(l));
        EXPECT_EQ(got, c.lines) << c.name;
    }
    // The reference [1] and [] look up the empty name.
    std::vector<std::int16_t> source(80, rt::fixtext::word1(' '));
    for (std::size_t i = 0; i < 3; ++i) source[i] = rt::fixtext::word1("[1]"[i]);
    std::vector<std::vector<std::int16_t>> lines;
    looked_up.clear();
    substitute_line(source, lookup, lines);
    EXPECT_EQ(looked_up, std::vector<std::string>{""});
}

// ---------------------------------------------------------------- define

// The definitions file decoded with its own offsets: record n of 94 bytes at
// (n - 1) * 94; bytes 0-1 the length plus 8, 2-13 the name and 14-93 the
// definition, one character a 16-bit word, blank high byte.
struct DefinitionRecord {
    int length_word;
    std::string name, text;
    bool a1_form;
};
std::vector<DefinitionRecord> decode_definitions(const std::string& bytes) {
    std::vector<DefinitionRecord> out;
    for (std::size_t r = 0; r + 94 <= bytes.size(); r += 94) {
        auto u8 = [&](std::size_t i) { return static_cast<unsigned char>(bytes[r + i]); };
        DefinitionRecord d;
        d.length_word = testkit::le_i16(bytes, r);
        d.a1_form = true;
        for (std::size_t i = 2; i < 94; i += 2) {
            (i < 14 ? d.name : d.text).push_back(static_cast<char>(u8(i)));
            d.a1_form = d.a1_form && u8(i + 1) == 0x20;
        }
        out.push_back(d);
    }
    return out;
}

void CommandFilesTest::define(std::string_view rest) {
    ShellTest::set_line(std::string("DEFINE ") + std::string(rest));
    LINECM.NCOL = 7;
    PALDF();
}

TEST_F(CommandFilesTest, DefineStoresRecordsAndRefusesBadDefinitions) {
    ASSERT_EQ(start(), 1);
    const std::string forty(40, 'D');
    define("N = 15");
    define("ABCDEFGH = 5");        // stored as ABCDEF
    define("T='A B C'");           // kept exactly, inner blanks and quotes
    define("W " + forty);          // exactly 40 characters
    define("V " + forty + "E");    // 41: warning, nothing stored
    define("U =   ");              // no text: warning, nothing stored
    define("= 12");                // no name: error
    define("N 99");                // a second N: stored, never found first
    ASSERT_GE(DEFNCM.unit, 0);
    EXPECT_EQ(DEFNCM.count, 5);
    EXPECT_EQ(rt::flush_all(), rt::IOS_OK);
    auto records = decode_definitions(file("KZDEFLKZ"));
    ASSERT_EQ(records.size(), 5u);
    const DefinitionRecord expected[] = {
        {2 + 8, "N     ", "15", true},
        {1 + 8, "ABCDEF", "5", true},
        {7 + 8, "T     ", "'A B C'", true},
        {40 + 8, "W     ", forty, true},
        {2 + 8, "N     ", "99", true},
    };
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(records[i].length_word, expected[i].length_word) << i;
        EXPECT_EQ(records[i].name, expected[i].name) << i;
        EXPECT_EQ(rt::fixtext::trim(records[i].text), expected[i].text) << i;
        EXPECT_TRUE(records[i].a1_form) << i;
    }
    std::string s = screen();
    EXPECT_NE(s.find("  DEFINITION EXCEEDS 40 CHAR"), std::string::npos);
    EXPECT_NE(s.find("  \"U\" IS UNDEFINED"), std::string::npos);
    EXPECT_NE(s.find("  NO VARIABLE FOUND IN THIS RECORD"), std::string::npos);
    EXPECT_EQ(RUNCM.error_count, 1);  // only the missing name counts

    // The lookup takes the first record of a name.
    VariableName name = a1_words<6>("N");
    Definition text{};
    std::int16_t n = 0;
    PALGD(name, 1, text, n);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(chars(text).substr(0, 2), "15");
}

TEST_F(CommandFilesTest, LookupReportsUndefinedNamesAndMissingDefinitions) {
    ASSERT_EQ(start(), 1);
    Definition text{};
    std::int16_t n = 9;
    VariableName name = a1_words<6>("Q");
    PALGD(name, 1, text, n);  // no definitions file yet
    EXPECT_EQ(n, 0);
    define("N = 15");
    PALGD(name, 1, text, n);
    EXPECT_EQ(n, 0);
    VariableName empty = a1_words<6>("");
    PALGD(empty, 0, text, n);
    auto lines = screen_lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  VARIABLES NOT YET DEFINED"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  \"Q\" IS UNDEFINED"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  \"\" IS UNDEFINED"), lines.end());
    EXPECT_EQ(RUNCM.error_count, 3);
}

// ---------------------------------------------------------------- execute

// The execute command as the decoder leaves it: field 1 the placeholder,
// field 2 the column of the name (after its opening quote when quoted).
void CommandFilesTest::execute(std::string_view line) {
    ShellTest::set_line(line);
    DATACM = {};
    auto name = line.find_first_not_of(' ', line.find(' ') == std::string_view::npos ? line.size() : line.find(' '));
    if (name == std::string_view::npos) {
        DATACM.ND = 0;
    } else {
        DATACM.ND = 2;
        DATACM.rdata(1) = 1.0E20;
        DATACM.rdata(2) = static_cast<double>(name + 1 + (line[name] == '\'' ? 1 : 0));
    }
    PALXQ();
}

std::string CommandFilesTest::next_line() {
    KZRED();
    return ShellTest::line_text();
}

TEST_F(CommandFilesTest, ExecuteRunsTheCopyThenReturnsToTheKeyboard) {
    ASSERT_EQ(start("AFTER\n"), 1);
    put_file("SUB", "P [N] 100\n\nLIST [X]\n");
    define("N = 15");
    define("X=ALL");
    execute("EXECUTE 'SUB'");
    EXPECT_EQ(LINECM.previous_input, kKeysUnit);
    EXPECT_NE(LINECM.input_unit, kKeysUnit);
    EXPECT_EQ(DEFNCM.unit, -1);  // the definitions are used up
    EXPECT_EQ(file("KZDEFLKZ"), "");
    EXPECT_EQ(next_line(), " P 15 100");
    EXPECT_EQ(next_line(), "");
    EXPECT_EQ(next_line(), " LIST ALL");
    EXPECT_EQ(next_line(), "");  // the copy's end: back to the keyboard
    EXPECT_EQ(LINECM.input_unit, kKeysUnit);
    EXPECT_EQ(next_line(), "AFTER");
    EXPECT_EQ(file("KZTXEQKZ"), " P 15 100\n  \n LIST ALL\n");  // kept on disk
    EXPECT_EQ(RUNCM.error_count, 0);
}

TEST_F(CommandFilesTest, SecondExecuteFindsNoDefinitions) {
    ASSERT_EQ(start("AFTER\n"), 1);
    put_file("SUB", "P [N]\n");
    define("N = 15");
    execute("EXECUTE 'SUB'");
    EXPECT_EQ(next_line(), " P 15");
    EXPECT_EQ(next_line(), "");
    execute("EXECUTE 'SUB'");
    auto lines = screen_lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  VARIABLES NOT YET DEFINED"), lines.end());
    EXPECT_EQ(LINECM.input_unit, kKeysUnit);  // the file is not run
    EXPECT_EQ(next_line(), "AFTER");
}

// An execute command read from the copy itself makes a new copy under the
// same name; the old one, still open, is read on to its end afterwards.
TEST_F(CommandFilesTest, ExecuteFromTheCopyKeepsTheOldCopyReadable) {
    ASSERT_EQ(start("AFTER\n"), 1);
    put_file("ONE", "EXECUTE 'TWO'\nP [A]\n");
    put_file("TWO", "Q 2\n");
    define("A = 1");
    execute("EXECUTE 'ONE'");
    EXPECT_EQ(next_line(), " EXECUTE 'TWO'");
    execute(" EXECUTE 'TWO'");
    EXPECT_EQ(next_line(), " Q 2");
    EXPECT_EQ(next_line(), "");  // the end of the second copy
    EXPECT_EQ(next_line(), " P 1");
    EXPECT_EQ(next_line(), "");
    EXPECT_EQ(next_line(), "AFTER");
}

TEST_F(CommandFilesTest, ExecuteFailuresReportAndKeepTheInput) {
    ASSERT_EQ(start(), 1);
    struct Case {
        std::string line;
        std::string message;  // "" = nothing reported
        bool definitions_kept;
    };
    put_file("BAD", "P [Q]\n");
    const Case cases[] = {
        {"EXECUTE", " ...FILE NAME MISSING", true},
        {"EXECUTE SUB", "", true},  // a name without quotes does nothing
        {"EXECUTE 'NONE'", " ...FILE \"NONE    \" DOES NOT EXIST", true},
        {"EXECUTE 'BAD'", "  \"Q\" IS UNDEFINED", false},
    };
    for (const auto& c : cases) {
        define("N = 1");
        std::size_t before = screen_lines().size();
        execute(c.line);
        auto lines = screen_lines();
        std::vector<std::string> added(lines.begin() + static_cast<long>(before), lines.end());
        if (c.message.empty()) {
            EXPECT_TRUE(added.empty()) << c.line;
        } else {
            EXPECT_NE(std::find(added.begin(), added.end(), c.message), added.end()) << c.line;
        }
        EXPECT_EQ(LINECM.input_unit, kKeysUnit) << c.line;
        EXPECT_EQ(DEFNCM.unit >= 0, c.definitions_kept) << c.line;
    }
}

TEST_F(CommandFilesTest, ExecuteWithoutNameInsideAFileRunsItsRest) {
    ASSERT_EQ(start("AFTER\n"), 1);
    put_file("MAIN", "DEFINE N = 4\nEXECUTE\nP [N]\n");
    // The file is read as a command file from the keyboard.
    std::int16_t unit = 0, ier = 0;
    auto name = packed_name("MAIN");
    PALVC(2, name, 4, unit, 0, ier);
    ASSERT_EQ(ier, 0);
    LINECM.input_unit = unit;
    EXPECT_EQ(next_line(), "DEFINE N = 4");
    LINECM.NCOL = 7;
    PALDF();
    EXPECT_EQ(next_line(), "EXECUTE");
    DATACM = {};
    PALXQ();
    EXPECT_EQ(next_line(), " P 4");
    EXPECT_EQ(next_line(), "");
    EXPECT_EQ(next_line(), "AFTER");
}

TEST_F(CommandFilesTest, ExecuteNestedTooDeepIsRefused) {
    ASSERT_EQ(start(), 1);
    put_file("SUB", "P 1\n");
    define("N = 1");
    LINECM.previous_input = 12;  // a command file started from another one
    LINECM.input_unit = 13;
    execute("EXECUTE 'SUB'");
    auto lines = screen_lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  TOO MANY NESTED INPUT FILES"), lines.end());
    EXPECT_EQ(DEFNCM.unit, -1);
    EXPECT_EQ(LINECM.input_unit, 13);
    LINECM.previous_input = kKeysUnit;
    LINECM.input_unit = kKeysUnit;
}

}  // namespace
}  // namespace palvik_test
