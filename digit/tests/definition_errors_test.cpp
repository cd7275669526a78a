// Faulty tablet definitions, end to end: each card outside its bounds or
// out of place is reported with its message and the routine that found it,
// and the definition then ends the run with the severe message 26, before
// the port is started.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "digit/tests/digit_run.h"

namespace {

using digit_test::digit_spec;
using digit_test::eviron;

// The settings and the two formats below are sound as they stand, so a case that changes one card
// has just that fault to report.
const std::string kSettings = "BAUD_RATE 9600\nPARITY_NONE\nSTOP_BITS 1\nBITS/CHAR 8\n";
const std::string kText =
    "ASCII_FORMAT\nLENGTH 13\nX_LOC 1 5\nY_LOC 7 11\nBUTTON_LOC 13 13\nDEF_BUTTON 0 48\nRECORD_END_TWO\nEND_FORMAT\n";
// One X_LOC or Y_LOC card may carry several pieces of four numbers each: byte, first bit, last
// bit, shift. Here bytes 2 and 3 give seven bits each, the second shifted by 7.
const std::string kBinary =
    "BINARY_FORMAT\nHEADER 7 7\nLENGTH 5\nX_LOC 2 0 6 0 3 0 6 7\nY_LOC 4 0 6 0 5 0 6 7\nBUTTON_LOC 1 0 3 0\n"
    "DEF_BUTTON 0 0\nEND_FORMAT\n";

// Changes the first occurrence only. If the wanted text is gone, say after an edit of the
// constants above, the test is marked as failed and the text comes back unchanged. ADD_FAILURE is
// used because the fatal macros cannot stand in a function that returns a value.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    if (at == std::string::npos) ADD_FAILURE() << "no " << from;
    else text.replace(at, from.size(), to);
    return text;
}

std::string numbers(int n, int value) {
    std::string s;
    // Each number brings its own leading blank, so the result can follow a keyword directly:
    // numbers(2, 65) gives " 65 65".
    for (int i = 0; i < n; ++i) s += " " + std::to_string(value);
    return s;
}

// The lines, each whole, one after another in the output.
void expect_lines(const std::string& output, const std::vector<std::string>& lines, const std::string& what) {
    std::size_t from = 0;
    for (const std::string& line : lines) {
        // The search starts after the line found last, so the order is checked while other output
        // may stand in between. The newline pins the end of the line, so a message that merely
        // begins with the expected words does not match.
        const std::size_t at = output.find(line + "\n", from);
        // A fatal assertion leaves this function only. The caller goes on with its next case,
        // which is why the message names the case.
        ASSERT_NE(at, std::string::npos) << what << ": no line\n" << line << "\nin\n" << output.substr(from);
        // One more than the line's length, to step over its newline.
        from = at + line.size() + 1;
    }
}

std::vector<std::string> reported(const std::string& message, const std::string& routine) {
    return {message, " **REPORTED BY** " + routine};
}

// The rows of the table fill these members in order, so a new member belongs at the end or the
// rows shift. Rows that stop after the lines take DIGDEF as the routine that ends the run.
struct Case {
    std::string what;
    std::string definition;
    std::vector<std::string> lines;   // the messages before message 26
    std::string ends_in = "DIGDEF";   // the routine that gives message 26
};

// A fault of the line's settings or of the record format: the one card
// changed, its message reported by `routine`, and `ends_in` the routine
// that gives message 26.
Case format_fault(const std::string& what, const std::string& format, const std::string& from, const std::string& to,
                  const std::string& message, const std::string& routine, const std::string& ends_in) {
    // The settings stay sound and come first, so the reader gets as far as the format and the
    // fault is met there.
    return {what, kSettings + replaced(format, from, to), reported(message, routine), ends_in};
}
Case setting_fault(const std::string& what, const std::string& from, const std::string& to, const std::string& message) {
    // Here the settings are changed and the text format stays sound. The ending routine is left at
    // its default.
    return {what, replaced(kSettings, from, to) + kText, reported(message, "DIGDEF")};
}
Case text_fault(const std::string& what, const std::string& from, const std::string& to, const std::string& message) {
    return format_fault(what, kText, from, to, message, "DDFASC", "DDFASC");
}
// The routine that reports can differ from the one that ends the run. A bit past 15 is reported by
// DDFYLC and a wrong group of four by DDFXLC, but a piece past the record by DDFBIN itself, and
// message 26 comes from DDFBIN in each of these cases.
Case binary_fault(const std::string& what, const std::string& from, const std::string& to, const std::string& message,
                  const std::string& routine = "DDFBIN") {
    return format_fault(what, kBinary, from, to, message, routine, "DDFBIN");
}

TEST(FaultyDefinition, EachFaultIsReportedAndTheRunEnds) {
    // The two blanks before 2000 belong to the message, as the text is compared character by
    // character.
    const std::string baud = " ***ERROR*** baud rate  2000 is not 110, 150, 300, 600, 1200, 2400, 4800 or 9600";
    std::string many_buttons;
    // These sixteen buttons follow the button 0 that the text format already has, so the last of
    // them is the 17th.
    for (int b = 1; b <= 16; ++b) many_buttons += "DEF_BUTTON " + std::to_string(b) + " " + std::to_string(64 + b) + "\n";
    std::string eleven_pieces = "X_LOC 2 0 6 0\n";
    // Ten continuation cards after the X_LOC card make eleven pieces, one over the limit.
    for (int p = 1; p <= 10; ++p) eleven_pieces += "MORE_LOC 3 0 6 " + std::to_string(p) + "\n";
    // Several cases sit just past a limit. Two INIT_STRING and two TERM_STRING cards of 20 codes
    // fill the 80 characters, and the single code 67 is the 81st. X_LOC 1 11 still fits the record
    // of 13 but is 11 columns wide, while Y_LOC 7 14 is narrow enough but ends one column past it.
    // A number that cannot be read also leaves its item missing, so that case expects both
    // messages.
    const std::vector<Case> cases = {
        setting_fault("a rate no tablet runs at", "9600", "2000", baud),
        setting_fault("two numbers for the rate", "9600", "9600 1200",
                      " ***ERROR*** BAUD card needs one value within its range"),
        setting_fault("three stop bits", "STOP_BITS 1", "STOP_BITS 3",
                      " ***ERROR*** stop bits must be 1 or 2, not     3"),
        setting_fault("nine bits", "BITS/CHAR 8", "BITS/CHAR 9",
                      " ***ERROR*** bits per character must be 7 or 8, not     9"),
        {"items left out", "BAUD_RATE 9600\nBITS/CHAR 8\n" + kText,
         {" ***ERROR*** definition item missing: PARITY", " **REPORTED BY** DIGDEF",
          " ***ERROR*** definition item missing: STOP_BITS", " **REPORTED BY** DIGDEF"}},
        {"no record format", kSettings, reported(" ***ERROR*** definition item missing: RECORD FORMAT", "DIGDEF")},
        {"a keyword out of place", kSettings + "END_FORMAT\n" + kText,
         reported(" ***ERROR*** keyword out of place", "DIGDEF")},
        {"a bad number", replaced(kSettings, "9600", "96x0") + kText,
         {" BAUD_RATE 96X0", "           ^^^^", " ***ERROR*** invalid number on card", " **REPORTED BY** MRKERR",
          " ***ERROR*** definition item missing: BAUD_RATE", " **REPORTED BY** DIGDEF"}},
        {"an unknown keyword", kSettings + "SPEED 9600\n" + kText,
         {" SPEED 9600", " ^^^^^", " ***ERROR*** unrecognised keyword on card"}},
        {"a code past 255", kSettings + "INIT_STRING 27 256\n" + kText,
         reported(" ***ERROR*** INIT_STRING codes must be 0 to 255, both strings within 80 characters", "DIGDEF")},
        {"strings over 80 characters",
         kSettings + "INIT_STRING" + numbers(20, 65) + "\nINIT_STRING" + numbers(20, 65) + "\nTERM_STRING" +
             numbers(20, 66) + "\nTERM_STRING" + numbers(20, 66) + "\nTERM_STRING 67\n" + kText,
         reported(" ***ERROR*** TERM_STRING codes must be 0 to 255, both strings within 80 characters", "DIGDEF")},
        // The text format.
        text_fault("a record longer than 40", "LENGTH 13", "LENGTH 41",
                   " ***ERROR*** LENGTH card needs one value within its range"),
        text_fault("an X field of 11 columns", "X_LOC 1 5", "X_LOC 1 11",
                   " ***ERROR*** X_LOC card needs two values within their range"),
        text_fault("a Y field past the record", "Y_LOC 7 11", "Y_LOC 7 14",
                   " ***ERROR*** Y_LOC card needs two values within their range"),
        text_fault("a button text of five characters", "DEF_BUTTON 0 48", "DEF_BUTTON 0 48 49 50 51 52",
                   " ***ERROR*** DEF_BUTTON card needs a number and 1 to 4 character codes"),
        text_fault("a 17th button", "DEF_BUTTON 0 48\n", "DEF_BUTTON 0 48\n" + many_buttons,
                   " ***ERROR*** too many buttons - button  17 is one more than 16"),
        text_fault("no button field", "BUTTON_LOC 13 13\n", "", " ***ERROR*** definition item missing: BUTTON_LOC"),
        // The binary format.
        binary_fault("X pieces not in fours", "X_LOC 2 0 6 0 3 0 6 7", "X_LOC 2 0 6 0 3 0",
                     " ***ERROR*** X_LOC card needs groups of four values within their range", "DDFXLC"),
        binary_fault("eleven X pieces", "X_LOC 2 0 6 0 3 0 6 7\n", eleven_pieces,
                     " ***ERROR*** more than 10 pieces on the X_LOC cards", "DDFXLC"),
        binary_fault("a bit past 15", "Y_LOC 4 0 6 0", "Y_LOC 4 0 16 0",
                     " ***ERROR*** Y_LOC card needs groups of four values within their range", "DDFYLC"),
        binary_fault("a piece past the record", "X_LOC 2 0 6 0", "X_LOC 6 0 6 0",
                     " ***ERROR*** X_LOC card needs groups of four values within their range"),
        binary_fault("a sign past the record", "LENGTH 5\n", "LENGTH 5\nX_SIGN 6 4\n",
                     " ***ERROR*** X_SIGN card needs two values within their range"),
        binary_fault("a button field of three numbers", "BUTTON_LOC 1 0 3 0", "BUTTON_LOC 1 0 3",
                     " ***ERROR*** BUTTON_LOC card needs four values within their range"),
        binary_fault("more pieces without a piece card before", "LENGTH 5\n", "LENGTH 5\nMORE_LOC 1 0 1 0\n",
                     " ***ERROR*** continuation card without an X_LOC or Y_LOC card before it"),
        binary_fault("no header", "HEADER 7 7\n", "", " ***ERROR*** definition item missing: HEADER"),
        binary_fault("a button code its field can never give", "DEF_BUTTON 0 0\n", "DEF_BUTTON 0 0\nDEF_BUTTON 1 256\n",
                     " ***ERROR*** DEF_BUTTON card needs two values within their range"),
    };
    for (const Case& c : cases) {
        // Each case is a run of the whole program on its own definition file, which EVIRON names.
        // The closing END card is added here, so the rows leave it out.
        const auto r = testkit::run(
            digit_spec("OUT.DAT\n", {{"EVIRON", eviron("TABLET.BAD")}, {"TABLET.BAD", c.definition + "END\n"}}));
        EXPECT_EQ(r.exit_status, 1) << c.what;
        // A copy, since the table is const. The lines common to each ending are added to it after
        // those of the fault, so they must also come later in the output.
        std::vector<std::string> lines = c.lines;
        for (const std::string& l : {std::string(" ***SEVERE** errors in the DIGITIZER DEFINITION"),
                                     " **REPORTED BY** " + c.ends_in, std::string(" **SEVERE ERROR**   **execution terminated**"),
                                     std::string("Execution terminated : 0")})
            lines.push_back(l);
        expect_lines(r.output, lines, c.what);
        // The line search allows further output after its last match. This check makes sure that
        // nothing follows the termination line.
        EXPECT_TRUE(r.output.ends_with("Execution terminated : 0\n")) << c.what;
    }
}

TEST(FaultyDefinition, ARefusedLengthLeavesTheFieldsUnchecked) {
    // The fields and bytes within 13 or 5 are not held to a length that
    // was never taken.
    const struct {
        std::string what, format, length;
    } cases[] = {{"text", kText, "LENGTH 13"}, {"binary", kBinary, "LENGTH 5"}};
    // A length of 41 is refused in both formats. Were the fields then held to a length of 0, sound
    // cards such as X_LOC 1 5 would be reported as well and hide the real fault.
    for (const auto& c : cases) {
        const auto r = testkit::run(digit_spec(
            "OUT.DAT\n",
            {{"EVIRON", eviron("TABLET.BAD")},
             {"TABLET.BAD", kSettings + replaced(c.format, c.length, "LENGTH 41") + "END\n"}}));
        expect_lines(r.output, {" ***ERROR*** LENGTH card needs one value within its range"}, c.what);
        // Looks for the start of the message only, so a complaint about one of these cards is
        // caught whatever its wording after the word "card".
        for (const std::string name : {"X_LOC", "Y_LOC", "BUTTON_LOC"})
            EXPECT_EQ(r.output.find(" ***ERROR*** " + name + " card"), std::string::npos) << c.what << "\n" << r.output;
        EXPECT_EQ(r.exit_status, 1) << c.what;
    }
}

// The run is pointed at a file that is not supplied. The message names DIGITIZR, not NOSUCH.DEF,
// and the closing line differs from the one that follows message 26.
TEST(FaultyDefinition, WithoutADefinitionTheRunEnds) {
    const auto r = testkit::run(digit_spec("OUT.DAT\n", {{"EVIRON", eviron("NOSUCH.DEF")}}));
    EXPECT_EQ(r.exit_status, 1);
    expect_lines(r.output,
                 {" ***ERROR*** could not open DIGITIZR", " **REPORTED BY** DIGDEF",
                  "Execution terminated : *** SEVERE ERROR *** execution terminated"},
                 "no file");
}

}  // namespace
