// The message-file compiler: records at their offsets, gaps, several
// sources, and every fault that must fail the build.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "tools/testkit/testkit.h"

namespace {

// One 84-byte record, built from the record layout: form and severity as
// little-endian 16-bit words, then the text blank-padded to 80 characters.
std::string record(int form, int severity, const std::string& text) {
    // The header words go in low byte first, so form 4 becomes the bytes 04 00. The argument order
    // here is form, then severity, the reverse of a source line.
    std::string r;
    r += static_cast<char>(form & 0xFF);
    r += static_cast<char>((form >> 8) & 0xFF);
    r += static_cast<char>(severity & 0xFF);
    r += static_cast<char>((severity >> 8) & 0xFF);
    r += text;
    // Four header bytes leave 80 for the text. The resize pads a shorter text with blanks but
    // would also cut a longer one, so callers must pass at most 80 characters.
    r.resize(84, ' ');
    return r;
}

// The output name must come first in the arguments. The map hands the sources over sorted by name,
// so a.txt is compiled before b.txt, and the duplicate case below depends on that order.
testkit::RunResult compile(const std::map<std::string, std::string>& sources) {
    testkit::RunSpec spec;
    spec.program = MSGC;
    spec.args = {"ERRMSG.$CT"};
    for (const auto& [name, text] : sources) spec.args.push_back(name);
    spec.files = sources;
    return testkit::run(spec);
}

// Numbers 1 and 4 come from one source and 2 from the other, so the records must be ordered by
// number and not by reading order. Number 3 is the gap. The line "1 2 4" has severity 2 and form 4
// and is expected as record(4, 2, ...). The leading blanks, the carriage return and the trailing
// blanks must not reach the layout.
TEST(Msgc, WritesOneRecordPerNumberWithBlankGaps) {
    auto r = compile({
        {"a.txt", "# shared\n\n   1  2  4  (A,'unit',I4,' cannot be opened')\r\n"
                  "4 1 3 (A,'station',I4,'+',F5.2)\n"},
        {"b.txt", "  # another file\n2 3 5 (A,'no file ',A)   \n"},
    });
    ASSERT_EQ(r.exit_status, 0) << r.errors;
    const std::string expect = record(4, 2, "(A,'unit',I4,' cannot be opened')") +
                               record(5, 3, "(A,'no file ',A)") +
                               record(0, 0, "") +
                               record(3, 1, "(A,'station',I4,'+',F5.2)");
    EXPECT_EQ(r.files["ERRMSG.$CT"], expect);
}

TEST(Msgc, NoMessagesGiveAnEmptyFile) {
    auto r = compile({{"a.txt", "# nothing yet\n"}});
    ASSERT_EQ(r.exit_status, 0) << r.errors;
    // This has to come before the comparison: indexing a map with a missing name yields an empty
    // string, which would equal the expected content even if no file had been written.
    ASSERT_TRUE(r.files.count("ERRMSG.$CT"));
    EXPECT_EQ(r.files["ERRMSG.$CT"], "");
}

TEST(Msgc, LayoutOfExactlyEightyCharactersIsKept) {
    // Four characters in front, 74 in the middle and two behind make 80, the longest layout
    // accepted. The "too long" case below uses 75 and so has 81.
    const std::string layout = "(A,'" + std::string(74, 'x') + "')";
    ASSERT_EQ(layout.size(), 80u);
    auto r = compile({{"a.txt", "1 1 1 " + layout + "\n"}});
    ASSERT_EQ(r.exit_status, 0) << r.errors;
    EXPECT_EQ(r.files["ERRMSG.$CT"], record(1, 1, layout));
}

struct FaultCase {
    const char* what;
    std::map<std::string, std::string> sources;
    // Searched for anywhere in the error output, so a case may give only the part that matters to
    // it.
    const char* reported;  // a piece of the fault message, with its place
};

TEST(Msgc, FaultsFailWithTheirPlaceAndWriteNothing) {
    const FaultCase cases[] = {
        {"duplicate in two files", {{"a.txt", "7 1 1 (A,'one')\n"}, {"b.txt", "\n7 2 1 (A,'two')\n"}},
         "b.txt:2: message number 7 is already used at a.txt:1"},
        {"duplicate in one file", {{"a.txt", "7 1 1 (A,'one')\n7 1 1 (A,'one')\n"}}, "a.txt:2: message number 7"},
        {"unclosed literal", {{"a.txt", "1 1 1 (A,'open\n"}}, "a.txt:1: layout of message 1 is not a valid format"},
        {"no parenthesis", {{"a.txt", "1 1 1 A,'x'\n"}}, "a.txt:1: layout of message 1"},
        {"too long", {{"a.txt", "1 1 1 (A,'" + std::string(75, 'x') + "')\n"}}, "longer than 80 characters"},
        {"real form with a text descriptor", {{"a.txt", "1 2 2 (A,A)\n"}}, "does not fit argument form 2"},
        {"integer form with a real descriptor", {{"a.txt", "1 2 4 (A,F8.2)\n"}}, "does not fit argument form 4"},
        {"station form with a text descriptor", {{"a.txt", "1 2 3 (A,I4,A)\n"}}, "does not fit argument form 3"},
        {"text form with an integer descriptor", {{"a.txt", "1 2 5 (A,I4)\n"}}, "does not fit argument form 5"},
        {"no layout", {{"a.txt", "1 2 1\n"}}, "message 1 has no layout"},
        {"severity 5", {{"a.txt", "1 5 1 (A)\n"}}, "severity must be 1 to 4"},
        {"severity 0", {{"a.txt", "1 0 1 (A)\n"}}, "severity must be 1 to 4"},
        {"form 6", {{"a.txt", "1 1 6 (A)\n"}}, "argument form must be 1 to 5"},
        {"number 0", {{"a.txt", "0 1 1 (A)\n"}}, "message number must be 1 to 32767"},
        {"number too large", {{"a.txt", "32768 1 1 (A)\n"}}, "message number must be 1 to 32767"},
        {"number not a number", {{"a.txt", "1x 1 1 (A)\n"}}, "message number must be 1 to 32767"},
    };
    for (const auto& c : cases) {
        auto r = compile(c.sources);
        EXPECT_NE(r.exit_status, 0) << c.what;
        // The checks are EXPECT, not ASSERT, so one failing case does not hide those after it; the
        // label tells which one failed.
        EXPECT_NE(r.errors.find(c.reported), std::string::npos) << c.what << "\n" << r.errors;
        EXPECT_FALSE(r.files.count("ERRMSG.$CT")) << c.what;
    }
}

TEST(Msgc, ShippedSourcesCompiledIntoTheDataFolder) {
    // The build compiles the shipped sources; the file holds whole records.
    const std::string path = testkit::dos_dir() + "/ERRMSG.$CT";
    // Needed ahead of the length test, which an empty string would pass because 0 % 84 is 0.
    ASSERT_TRUE(std::filesystem::is_regular_file(path));
    std::string bytes = testkit::read_file(path);
    EXPECT_EQ(bytes.size() % 84, 0u);
}

}  // namespace
