// Formatted and list-directed output through the layout interpreter. Every
// expected record is worked by hand from the descriptor rules: widths counted,
// values rounded half away from zero on their exact binary value (1.005 is
// 1.00499999999999989..., 2.675 is 2.67499999999999982..., 0.1f is
// 0.100000001490116119...).
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "runtime/format.h"
#include "runtime/iostat.h"
#include "tools/testkit/bytes.h"

namespace {

using rt::Item;

// Blanks are spelled as a count so a padded width can be checked against its descriptor: F10.2 of
// 1.5 is sp(6) + "1.50", 6 + 4 = 10.
std::string sp(std::size_t n) { return std::string(n, ' '); }
std::string rep(std::size_t n, char c) { return std::string(n, c); }

// The braces build a two-character string; with parentheses the first char would be taken as a
// repeat count. The first argument becomes the low byte, so word('H', 'E') is 0x4548 and A1 prints
// its H.
std::int16_t word(char lo, char hi) { return testkit::le_i16(std::string{lo, hi}, 0); }

// One call and its outcome, filled in field order by brace lists. want holds the records expected
// in the vector after the call, also when it fails, so a failing case still states what must be
// left there.
struct OutCase {
    const char* what;
    std::string layout;
    // The C++ type of an entry picks the kind of item: 7 is an integer, 7.0 a real, "7" a text. An
    // array item can supply several descriptors, so the number of entries is not the number of
    // values.
    std::vector<Item> items;
    std::vector<std::string> want;
    int status = rt::IOS_OK;
};

// Failures are reported with EXPECT, so one wrong case does not hide the ones after it; the label
// and layout in the message tell which case it was.
void run_cases(const std::vector<OutCase>& cases) {
    for (const auto& c : cases) {
        // Starting from a leftover record proves that the call replaces the vector's contents. A
        // case wanting {} passes only if "stale" has been cleared, even when the call fails.
        std::vector<std::string> got{"stale"};
        int st = rt::format_records(c.layout, c.items, got);
        EXPECT_EQ(st, c.status) << c.what << ": " << c.layout;
        EXPECT_EQ(got, c.want) << c.what << ": " << c.layout;
    }
}

// Fixed-point output has no special rule for this value here: F10.2 gives stars because 24
// characters are needed, while F25.2 prints it in full and D12.5 prints 0.10000D+21.
const double kNull = 1.0E20;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The first character of a record is kept as data, so 1H0 yields a plain "0". A Hollerith count
// takes that many characters verbatim, whatever they are: in (3H,/),I2) the text is ",/)" and the
// layout goes on with I2. Outside literals blanks do not count, even inside a number, so "1 1H"
// takes the 11 characters "FORWARD AZ=".
TEST(FormatOut, LiteralsSkipsAndHollerith) {
    run_cases({
        {"quoted text after a blank", "(1X,'DONE')", {}, {" DONE"}},
        {"doubled quote", "('IT''S')", {}, {"IT'S"}},
        {"empty quoted text", "('')", {}, {""}},
        {"blanks inside quotes kept", "('  A  B ')", {}, {"  A  B "}},
        {"no carriage control: 1H0 prints 0", "(1H0,'X')", {}, {"0X"}},
        {"1H blank", "(1H ,I3)", {7}, {"   7"}},
        {"Hollerith holding comma, slash, parenthesis", "(3H,/),I2)", {5}, {",/) 5"}},
        {"Hollerith holding blanks and points", "(14X,5HAREA=,F13.3,8H SQ.FT.=,F13.8,6H ACRES)",
         {1234.5678, 0.25},
         {sp(14) + "AREA=" + sp(5) + "1234.568" + " SQ.FT.=" + sp(3) + "0.25000000" + " ACRES"}},
        {"Hollerith with a blank among its count digits", "(1 1HFORWARD AZ=,I4)", {12}, {"FORWARD AZ=  12"}},
        {"blanks outside literals ignored", "( 1 X , I 5 , F 10 . 2 )", {42, 3.5},
         {" " + sp(3) + "42" + sp(6) + "3.50"}},
        {"lower-case descriptors", "(1x,i3,f5.1)", {7, 2.0}, {"   7  2.0"}},
        {"the example layout", "(1X,A,I5,2F10.2,/)", {"AB", 42, 1.5, -2.25},
         {" AB   42" + sp(6) + "1.50" + sp(5) + "-2.25", ""}},
    });
}

// The sign counts toward the width, and a value that does not fit fills the field with stars
// instead of losing digits: -99 fits I3 but not I2. The flag of whole_part matters when the whole
// part is 0, where an integer cannot carry the sign; a value of -0.5 split at the point would
// otherwise lose its minus. With -3 the flag adds no second sign.
TEST(FormatOut, Integers) {
    // -1 must print as a signed value; read as unsigned it would come out as 65535.
    const std::int16_t words[] = {-1, 300};
    // -70000 does not fit 16 bits, so an array read by the wrong element size would show here.
    const std::int32_t ints[] = {7, -70000};
    run_cases({
        {"right-justified", "(I5)", {42}, {"   42"}},
        {"negative", "(I5)", {-42}, {"  -42"}},
        {"exactly fills", "(I3)", {-99}, {"-99"}},
        {"too wide", "(I3)", {1234}, {"***"}},
        {"sign makes it too wide", "(I2)", {-99}, {"**"}},
        {"zero", "(I1)", {0}, {"0"}},
        {"16-bit minimum", "(I6)", {std::int16_t{-32768}}, {"-32768"}},
        {"beyond 32 bits", "(I12)", {12345678901LL}, {" 12345678901"}},
        {"repeat count", "(3I3)", {1, -2, 30}, {"  1 -2 30"}},
        {"16-bit words as integers", "(2I7)", {Item::words(words)}, {sp(5) + "-1" + sp(4) + "300"}},
        {"32-bit array", "(2I7)", {Item::ints(ints)}, {sp(6) + "7" + " -70000"}},
        {"whole part of a negative value above -1", "(I5,'+',F5.2)", {Item::whole_part(0, true), 50.0},
         {"   -0+50.00"}},
        {"whole part 0 of a positive value", "(I5)", {Item::whole_part(0, false)}, {"    0"}},
        {"whole part below -1 keeps its own sign", "(I5)", {Item::whole_part(-3, true)}, {"   -3"}},
        {"-0 too wide", "(I1)", {Item::whole_part(0, true)}, {"*"}},
    });
}

// Values such as 0.125, 12.5 and -2.5 are exact in binary, so they are true ties; rounding half to
// even would give 0.12, 12 and -2 instead. 0.15 and 0.05 are not exact and go to the side their
// stored value lies on. The width is judged after rounding: 9.999 becomes 10.00, five characters,
// which fits F5.2 but not F4.2. A 32-bit real is printed from its own exact value, so 0.1f shows
// 0.1000000015 where 0.1 shows zeros.
TEST(FormatOut, FixedPointRounding) {
    run_cases({
        {"tie rounds away from zero", "(F5.2)", {0.125}, {" 0.13"}},
        {"negative tie rounds away from zero", "(F5.2)", {-0.125}, {"-0.13"}},
        {"tie at no decimals", "(F10.0)", {12.5}, {sp(7) + "13."}},
        {"negative tie at no decimals", "(F5.0)", {-2.5}, {"  -3."}},
        {"a half rounds up to one", "(F10.0)", {0.5}, {sp(8) + "1."}},
        {"1.005 lies below the tie", "(F6.2)", {1.005}, {"  1.00"}},
        {"2.675 lies below the tie", "(F6.2)", {2.675}, {"  2.67"}},
        {"0.15 lies below the tie", "(F6.1)", {0.15}, {"   0.1"}},
        {"9.995 lies below the tie", "(F5.2)", {9.995}, {" 9.99"}},
        {"0.05 lies above the tie", "(F6.1)", {0.05}, {"   0.1"}},
        {"carry into a new digit", "(F5.2)", {9.999}, {"10.00"}},
        {"carry makes it too wide", "(F4.2)", {9.999}, {"****"}},
        {"large exact value", "(F25.2)", {1.0E20}, {" 100000000000000000000.00"}},
        {"32-bit real shows the float's digits", "(F12.10)", {0.1f}, {"0.1000000015"}},
        {"64-bit real of the same text", "(F12.10)", {0.1}, {"0.1000000000"}},
        {"32-bit 0.3f", "(F11.9)", {0.3f}, {"0.300000012"}},
        {"many decimals", "(F22.20)", {0.5}, {"0.50000000000000000000"}},
    });
}

// The zero before the point is the one character that may be given up to make a value fit, and
// only if decimals remain: -0.5 in F4.2 would need five characters, so it prints as "-.50". The
// minus is not given up, so -0.4 in F2.0 is stars. The sign follows the value before rounding:
// -0.001 prints "-0.00", but -0.0, which is not below zero, prints without a minus.
TEST(FormatOut, FixedPointLeadingZeroSignAndStars) {
    run_cases({
        {"leading zero when there is room", "(F5.2)", {0.5}, {" 0.50"}},
        {"leading zero fills the field", "(F4.2)", {0.5}, {"0.50"}},
        {"no room for the zero", "(F3.2)", {0.5}, {".50"}},
        {"no room for the zero, negative", "(F4.2)", {-0.5}, {"-.50"}},
        {"too narrow even without the zero", "(F2.2)", {0.5}, {"**"}},
        // A field holds at least one digit: with no decimals the zero before
        // the point is required, and a field without room for the digit and
        // the point is stars.
        {"F2.0 of 5", "(F2.0)", {5.0}, {"5."}},
        {"F1.0 of 5", "(F1.0)", {5.0}, {"*"}},
        {"F1.0 of 0", "(F1.0)", {0.0}, {"*"}},
        {"F2.0 of 0", "(F2.0)", {0.0}, {"0."}},
        {"F1.0 of 0.4", "(F1.0)", {0.4}, {"*"}},
        {"F2.0 of 0.4", "(F2.0)", {0.4}, {"0."}},
        {"F2.0 of 0.5 rounds to 1", "(F2.0)", {0.5}, {"1."}},
        {"F2.0 of -0.4 keeps its sign", "(F2.0)", {-0.4}, {"**"}},
        {"F3.0 of -0.4", "(F3.0)", {-0.4}, {"-0."}},
        {"F2.0 of 10", "(F2.0)", {10.0}, {"**"}},
        {"F2.1 of 0.25 needs no zero", "(F2.1)", {0.25}, {".3"}},
        {"negative rounding to zero keeps its sign", "(F5.2)", {-0.001}, {"-0.00"}},
        {"negative zero result without room for 0", "(F4.2)", {-0.001}, {"-.00"}},
        {"a zero with its sign bit set is not negative", "(F5.2)", {-0.0}, {" 0.00"}},
        {"null value gives stars", "(F10.2)", {kNull}, {"**********"}},
        {"too wide by one", "(F6.2)", {1000.0}, {"******"}},
        {"NaN", "(F6.2)", {kNaN}, {"******"}},
        {"infinity", "(F6.2)", {kInf}, {"******"}},
        {"negative infinity", "(F6.2)", {-kInf}, {"******"}},
        {"repeat count", "(2F10.2)", {1.0, 2.0}, {sp(6) + "1.00" + sp(6) + "2.00"}},
    });
}

// An array behaves like its elements listed one after another, so it can run through several
// records: with one F5.2 in the layout, three elements make three records. An empty array must
// vanish entirely; if it counted as an item, I2 would meet a real and the call would end in a
// mismatch.
TEST(FormatOut, RealArrays) {
    const double v[] = {1.25, -1.25, 0.0};
    const float f[] = {0.5f, 2.75f};
    run_cases({
        {"each element takes a descriptor", "(3F6.1)", {Item::reals(v)}, {"   1.3  -1.3   0.0"}},
        {"32-bit elements", "(2F5.1)", {Item::reals(f)}, {"  0.5  2.8"}},
        {"an array spreads over records", "(1X,F5.2)", {Item::reals(v)}, {"  1.25", " -1.25", "  0.00"}},
        {"an empty array is no item", "(I2,F5.1)", {Item::reals(std::span<const double>()), 4, 1.0},
         {" 4  1.0"}},
    });
}

// The fraction lies between 0.1 and 1, so 123.456 is 0.123456 with exponent 3, and D12.5 rounds it
// to 0.12346D+03. If rounding reaches 1 the exponent moves up: 9999.6 to three digits becomes
// 0.100D+05. The exponent part stays four characters wide, D+03 or +101, so the letter goes at
// three digits. The limit applies to the printed exponent: 1.0e-100 is 0.1 with -99 and keeps its
// D, 1.0e-101 does not. As in F, the leading zero is dropped before the field turns to stars.
TEST(FormatOut, ExponentForm) {
    run_cases({
        {"the example", "(D12.5)", {123.456}, {" 0.12346D+03"}},
        {"no room for the zero", "(D12.7)", {123.456}, {".1234560D+03"}},
        {"negative without room for the zero", "(D13.7)", {-1.5}, {"-.1500000D+01"}},
        {"negative too wide", "(D12.7)", {-1.5}, {"************"}},
        {"zero", "(D10.3)", {0.0}, {" 0.000D+00"}},
        {"negative exponent", "(D10.3)", {0.00012345}, {" 0.123D-03"}},
        {"rounding carries into the exponent", "(D10.3)", {9999.6}, {" 0.100D+05"}},
        {"tie rounds away from zero", "(D10.2)", {0.125}, {"  0.13D+00"}},
        {"exponent -99 keeps the letter", "(D11.4)", {-1.0e-100}, {"-0.1000D-99"}},
        {"three-digit exponent drops the letter", "(D10.4)", {1.234e100}, {"0.1234+101"}},
        {"three-digit negative exponent", "(D11.4)", {1.0e-101}, {" 0.1000-100"}},
        {"null value", "(D12.5)", {kNull}, {" 0.10000D+21"}},
        {"NaN", "(D10.3)", {kNaN}, {"**********"}},
        {"32-bit real", "(D16.10)", {0.1f}, {"0.1000000015D+00"}},
    });
}

// Without a width the text sets the field length. With one, a long text is cut on the right, yet a
// short one is padded on the left, unlike a left-justified text field. An empty text still uses up
// its A descriptor, so the literal after it is written. Control characters such as the bell pass
// through unchanged.
TEST(FormatOut, CharactersFromTexts) {
    run_cases({
        {"A prints the whole text", "(A)", {"SURVEY"}, {"SURVEY"}},
        {"narrower takes the leftmost", "(A3)", {"SURVEY"}, {"SUR"}},
        {"equal width", "(A6)", {"SURVEY"}, {"SURVEY"}},
        {"wider right-justifies", "(A8)", {"SURVEY"}, {"  SURVEY"}},
        {"empty text", "(1X,A,'|')", {""}, {" |"}},
        {"texts in a row", "(1X,A,'***ERROR*** could not open ',A)", {"\a", "JOB.DAT"},
         {" \a***ERROR*** could not open JOB.DAT"}},
    });
}

// A word is a two-character text with its low byte first, and an array is not joined into one long
// text: each word takes its own descriptor. So 3A4 pads every word to "  HE", "  LL", "  O ", and
// 3A1 takes H, L and O. A 32-bit integer holds four characters: 0x44434241 is stored as 41 42 43
// 44 and prints "ABCD".
TEST(FormatOut, CharactersFromWords) {
    const std::int16_t hello[] = {word('H', 'E'), word('L', 'L'), word('O', ' ')};
    const std::int16_t ab[] = {word('A', ' '), word('B', ' ')};
    // 0x80 is negative where char is signed; the byte must reach the record without its sign
    // spreading into the other half of the word.
    const std::int16_t high[] = {word('A', '\x80')};
    // Zero bytes are data here. The expected record is built with std::string(1, '\0') because a
    // plain literal would be cut at the first NUL when converted to a string.
    const std::int16_t nul[] = {0, 0};
    const std::string pause_line = "press CR/NL to continue (or A CR/NL to abort).....";
    run_cases({
        {"A2 takes both bytes, low first", "(3A2)", {Item::words(hello)}, {"HELLO "}},
        {"A without width is A2 on a word", "(3A)", {Item::words(hello)}, {"HELLO "}},
        {"A1 takes the low byte", "(1X,3A1)", {Item::words(hello)}, {" HLO"}},
        {"one character a word", "(1H ,2A1)", {Item::words(ab)}, {" AB"}},
        {"wider than a word right-justifies", "(3A4)", {Item::words(hello)}, {"  HE  LL  O "}},
        {"high byte above 127", "(A2)", {Item::words(high)}, {std::string("A\x80")}},
        {"NUL bytes pass unchanged", "(24X,A1,'" + pause_line + "',A1)", {Item::words(nul)},
         {sp(24) + std::string(1, '\0') + pause_line + std::string(1, '\0')}},
        {"a 16-bit integer as a word", "(A2,A1)", {std::int16_t{word('O', 'K')}, std::int16_t{word('X', 'Y')}},
         {"OKX"}},
        {"a 32-bit integer has four bytes", "(A,1X,A2)", {0x44434241, 0x44434241}, {"ABCD AB"}},
    });
}

// A slash ends the current record and the end of the layout ends the last one, so n slashes give n
// + 1 records: "(///,1X,'X')" makes three empty records and " X", and "(/)" makes two empty ones.
TEST(FormatOut, Slashes) {
    run_cases({
        {"slash glued to its neighbours", "(F5.2/1X,I2)", {1.5, 7}, {" 1.50", "  7"}},
        {"leading slashes", "(///,1X,'X')", {}, {"", "", "", " X"}},
        {"trailing slashes", "(1X,'A',//)", {}, {" A", "", ""}},
        {"a lone slash", "(/)", {}, {"", ""}},
        // An X only positions: its blanks are written when more output follows
        // in the record, so a record never ends in them.
        {"slash before a data descriptor without item", "(1X,/1X,34A2)", {}, {"", ""}},
        {"slash then an empty record", "(' CC',I2/1X)", {3}, {" CC 3", ""}},
        {"X before a slash", "(1X,'A',3X/'B')", {}, {" A", "B"}},
        {"trailing X", "(I2,5X)", {7}, {" 7"}},
        {"X alone", "(1X)", {}, {""}},
        {"X then a literal", "(3X,'B',2X,'C',4X)", {}, {"   B  C"}},
        {"X then an item", "(2X,I1,2X,I1)", {1, 2}, {"  1  2"}},
        {"slash with commas", "(/,10X,'>>> UPDATES SAVED <<<')", {}, {"", sp(10) + ">>> UPDATES SAVED <<<"}},
    });
}

// A repeated group is walked as if written out, and output can stop in the middle of it. In
// (2X,4(3X,2F8.1)) two values finish the first of four passes; the second pass skips 3X, finds no
// item for F8.1 and stops, and that skip leaves no blanks behind. (2(I1,2(I1))) takes 1 + 2 items
// a pass, six in two passes.
TEST(FormatOut, Groups) {
    run_cases({
        {"repeated group of a literal", "(1X,39('--'))", {}, {" " + rep(78, '-')}},
        {"group of literal and integer", "(1X,I2,2(':',I2))", {1, 2, 3}, {"  1: 2: 3"}},
        {"nested groups", "(2(I1,2(I1)))", {1, 2, 3, 4, 5, 6}, {"123456"}},
        {"group with a repeated descriptor", "(2X,4(3X,2F8.1))", {1.0, 2.0},
         {sp(2) + sp(3) + "     1.0     2.0"}},
        {"station heading", "(/,12X,20('-'),' STATION ',I5,'+',F5.2,1X,20('-'))", {12, 34.5},
         {"", sp(12) + rep(20, '-') + " STATION    12+34.50 " + rep(20, '-')}},
        {"empty group", "(I1,(),I1)", {1, 2}, {"12"}},
    });
}

// Running out of items is a normal end with status OK. Literals and slashes are carried out up to
// the first descriptor that wants a missing item, so a label printed just before a missing value
// stays. When the last item is used and no data descriptor follows, the rest of the layout is
// still written, as with 'ELEV = '.
TEST(FormatOut, StopsAtDataDescriptorWithoutItem) {
    run_cases({
        {"literal before it is written", "(1X,'A=',I3,' B=',I3)", {5}, {" A=  5 B="}},
        {"no items: up to the first data descriptor", "(1X,'X=',F10.2,' END')", {}, {" X="}},
        {"all items used at the end", "(I4,' X = ',F10.2,6X,'Y = ',F10.2,6X,'ELEV = ')", {1, 2.0, 3.0},
         {"   1 X = " + sp(6) + "2.00" + sp(6) + "Y = " + sp(6) + "3.00" + sp(6) + "ELEV = "}},
        {"inside a repeat count", "(5I2)", {1, 2}, {" 1 2"}},
        {"slash and literal before it", "(I2,/,'NEXT',I2)", {1}, {" 1", "NEXT"}},
        {"no items and no data descriptor", "(' ...PALV PAUSE')", {}, {" ...PALV PAUSE"}},
    });
}

// With items left at the closing parenthesis, the record ends and control returns to the last
// top-level group with its repeat count, or to the start if there is no group. In
// (1X,I2,2(':',I2)) the first pass takes 1 2 3; later passes repeat just 2(':',I2), giving ": 4:
// 5" without the 1X. For the nested case, 6 and 7 fill the first repeat of the outer group, then
// the second writes '<' and stops at I1, leaving "<67><".
TEST(FormatOut, Reversion) {
    const std::int32_t seven[] = {1, 2, 3, 4, 5, 6, 7};
    run_cases({
        {"no group: the whole layout again", "(I3)", {1, 2, 3}, {"  1", "  2", "  3"}},
        {"new record each pass", "(1X,3I3)", {Item::ints(seven)}, {"   1  2  3", "   4  5  6", "   7"}},
        {"back to the last top-level group", "(1X,I2,2(':',I2))", {Item::ints(seven)},
         {"  1: 2: 3", ": 4: 5", ": 6: 7"}},
        {"the last group, not the first", "(1X,2(I1,'-'),3(I1),'|')", {1, 2, 3, 4, 5, 6, 7, 8, 9},
         {" 1-2-345|", "678|", "9"}},
        {"the group's repeat count applies", "(I1,2(',',I1))", {1, 2, 3, 4, 5}, {"1,2,3", ",4,5"}},
        {"a nested group's start is not the target", "(I1,2('<',2(I1),'>'))", {1, 2, 3, 4, 5, 6, 7},
         {"1<23><45>", "<67><"}},
    });
}

// No conversion is made between integers, reals and texts; the kind must suit the descriptor. This
// shows when an item meets its descriptor, not when the layout is parsed, so finished records
// stay: in (I2/F5.2) the slash has completed " 1" before the integer 2 reaches F5.2. A bad layout,
// by contrast, leaves no records.
TEST(FormatOut, LayoutMismatch) {
    const double v[] = {1.0};
    run_cases({
        {"I on a real", "(I5)", {1.5}, {}, rt::IOS_LAYOUT_MISMATCH},
        {"I on a text", "(I5)", {"AB"}, {}, rt::IOS_LAYOUT_MISMATCH},
        {"F on an integer", "(F5.2)", {3}, {}, rt::IOS_LAYOUT_MISMATCH},
        {"F on a text", "(F5.2)", {"AB"}, {}, rt::IOS_LAYOUT_MISMATCH},
        {"D on an integer", "(D10.3)", {3}, {}, rt::IOS_LAYOUT_MISMATCH},
        {"A on a real", "(A)", {1.5}, {}, rt::IOS_LAYOUT_MISMATCH},
        {"A on a real array", "(A2)", {Item::reals(v)}, {}, rt::IOS_LAYOUT_MISMATCH},
        {"records before the fault are kept", "(I2/F5.2)", {1, 2}, {" 1"}, rt::IOS_LAYOUT_MISMATCH},
    });
}

TEST(FormatOut, BadLayouts) {
    // Grouped by the rule they break: unbalanced or missing parentheses and text after the close;
    // zero counts and widths; missing counts, widths or decimals; unknown descriptors and repeats
    // on a quoted text or slash; literals that do not end; missing or extra commas; numbers that
    // are too large. In "(1H)" the literal swallows the parenthesis, so nothing closes the layout.
    // In 'IT''S) the doubled quote is text, so the quote stays open.
    const char* bad[] = {
        "", "   ", "1X,A", "(1X,A", "1X,A)", "(1X,A))", "(1X,A) X", "((A)", "(2(I2)",
        "(I0)", "(F0.2)", "(D0.3)", "(A0)", "(0I5)", "(0X)", "(0(I2))", "(0H)",
        "(X)", "(H)", "(I)", "(F10)", "(F.2)", "(D10)", "(D10.)", "(F10.2.1)", "(F5.)", "(2F5. )", "(F20.)",
        "(Q5)", "(E10.3)", "(T5)", "(\"A\")", "(:)", "(2'AB')", "(2/)",
        "('abc)", "(1X,'IT''S)", "(5HABC)", "(1H)",
        "(1X,,A)", "(,A)", "(A,)", "(1X'A')", "(I5 I5)", "(I2F5.1)",
        "(99999X)", "(40000I2)", "(F100000.2)",
    };
    for (const char* layout : bad) {
        EXPECT_EQ(rt::check_layout(layout), rt::IOS_BAD_LAYOUT) << layout;
        std::vector<std::string> got{"stale"};
        // One item is passed so that a layout taken as good by mistake would have something to
        // print.
        EXPECT_EQ(rt::format_records(layout, {1}, got), rt::IOS_BAD_LAYOUT) << layout;
        EXPECT_TRUE(got.empty()) << layout;
    }
    // Nesting depth is bounded: 70 levels are refused although the parentheses balance, and 20 are
    // accepted. The limit lies somewhere between and is not pinned here.
    std::string deep = std::string(70, '(') + "I2" + std::string(70, ')');
    EXPECT_EQ(rt::check_layout(deep), rt::IOS_BAD_LAYOUT);
    std::string nested = std::string(20, '(') + "I2" + std::string(20, ')');
    EXPECT_EQ(rt::check_layout(nested), rt::IOS_OK);
}

TEST(FormatOut, GoodLayoutsAsTheProgramsWriteThem) {
    // These are parsed but not run. They fix what the strict rules above must still let through:
    // commas are optional beside a slash, descriptors may be in lower case, and blanks may follow
    // the closing parenthesis. In "(3H,/))" the first parenthesis belongs to the literal and the
    // second closes the layout.
    const char* good[] = {
        "()", "(/)", "(//)", "( 1 X )", "(F20.0)", "(F20.9)", "(1x,a)", "(A,/,A)", "(/,A)", "(3H,/))",
        "(' -KZPFA- IRW=',I2,', NREC=',I5,', N=',I5,', X=',F10.2,', Y=',F10.2/9X,'KVUD=',I5,'(',A1,')',"
        "', KRSZ=',I5,', NMSZ=',I5,/'  ')",
        "(1X,39('--'),/1X,24A2,' (',I2,2('-',I2),1X,I2,2(':',I2),')',2X,'PAGE',I4,/1X,39A2,/1X,39A2,/1X,"
        "39('--'),/A2)",
        "(3X,12HLONG TAN  L=,F14.4,4H AZ=,I4,1H-,I2,1H-,F5.2/1X)",
        "(' ..CTRAW.. MA=',I2,' SDASC=',F8.5,' DSTBS=',F12.4,' DSTFS=',F12.4/'  VA=',D12.7)",
        "(4X,'POINT      C O O R D I N A T E S'/1H ,3X,'CORRECTIONS APPLIED TO --',7X,'ANGLE (STD DEV)',"
        "' /  DIST   (STD DEV)'/1H ,43X,'BEARING',8X,'DISTANCE')",
        "(1H1,1X,A,11X,I2,'-',A,'-',I4,5X,I2,':',I2,':',I2,1X,A,6X,'PAGE',I5,//)",
        "(1X,'***ERROR*** ',I4,' from program - ','message not available')                    ",
    };
    for (const char* layout : good) EXPECT_EQ(rt::check_layout(layout), rt::IOS_OK) << layout;
}

// In the date box the two slashes after the time end that record and add an empty one. The two at
// the end close the line of stars and add an empty record, and the end of the layout adds another,
// which makes six.
TEST(FormatOut, ProgramLayoutsEndToEnd) {
    // The error line for a message that cannot be shown.
    run_cases({
        {"message not available", "(1X,'***ERROR*** ',I4,' from program - ','message not available')", {123},
         {" ***ERROR***  123 from program - message not available"}},
        {"page head with a blank word", "(1X,I2,/A2)", {5, std::int16_t{word(' ', ' ')}}, {"  5", "  "}},
        {"trace line with D12.7", "(' ..CTRAW.. MA=',I2/'  VA=',D12.7)", {3, 0.5}, {" ..CTRAW.. MA= 3", "  VA=.5000000D+00"}},
        {"date box", "(7X,'Date: ',I2,'-',A,'-',I4,/,7X,'Time: ',I2,':',I2,':',I2,1X,A,//,1X,54('*'),//)",
         {5, "Mar", 1987, 9, 5, 0, "am"},
         {sp(7) + "Date:  5-Mar-1987", sp(7) + "Time:  9: 5: 0 am", "", " " + rep(54, '*'), "", ""}},
    });
}

// These layouts are well-formed but cannot be completed, so the fault appears while running. Even
// finished output is dropped: (I2,2('x')) could print " 1xx" for the first item, but reversion
// then goes to 2('x'), which takes no item, and the result is empty. The nested repeats ask for
// 32767 * 32767, over a thousand million, steps.
TEST(FormatOut, RunawayLayoutsEnd) {
    // No data descriptor to take the items: reversion would never end.
    run_cases({
        {"literal only, items left", "('abc')", {1}, {}, rt::IOS_BAD_LAYOUT},
        {"reverted group without data", "(I2,2('x'))", {1, 2}, {}, rt::IOS_BAD_LAYOUT},
        {"empty layout, items left", "()", {1}, {}, rt::IOS_BAD_LAYOUT},
        {"empty layout, no items", "()", {}, {""}},
        // Finite but enormous: ends as a bad layout rather than filling memory.
        {"nested repeats of a literal", "(32767(32767('x')))", {}, {}, rt::IOS_BAD_LAYOUT},
        {"nested repeats of nothing", "(32767(32767(32767())))", {}, {}, rt::IOS_BAD_LAYOUT},
    });
}

TEST(FormatOut, GarbageLayoutsAreSafe) {
    // Random layouts from the layout alphabet: every one ends with a status
    // and never reads outside the text (run under the sanitizers in CI).
    const std::string alphabet = "(),'/HXIFDA0123456789. ()(),,";
    const std::int16_t words[] = {word('A', 'B'), 7};
    const double reals[] = {1.5, -2.0};
    // The seed is fixed, so every run tries the same 20000 layouts and a failure can be repeated.
    std::uint32_t seed = 12345;
    // A linear congruential generator. The state must be unsigned, where overflow wraps by
    // definition. The low eight bits are shifted out because they repeat with short periods and
    // would make the small remainders taken below too regular.
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    for (int n = 0; n < 20000; ++n) {
        std::string layout = "(";
        std::size_t len = next() % 14;
        // Parentheses and commas occur more than once in the alphabet, so they are drawn more
        // often and more layouts get past the first few characters.
        for (std::size_t k = 0; k < len; ++k) layout += alphabet[next() % alphabet.size()];
        // About one layout in four lacks this closing parenthesis, to exercise text that ends too
        // early.
        if (next() % 4 != 0) layout += ')';
        std::vector<std::string> got;
        // Words, an integer, a text and reals are passed together, so descriptors of different
        // kinds can find a matching item or meet a wrong one.
        int st = rt::format_records(layout, {Item::words(words), 3, "TEXT", Item::reals(reals)}, got);
        EXPECT_TRUE(st == rt::IOS_OK || st == rt::IOS_BAD_LAYOUT || st == rt::IOS_LAYOUT_MISMATCH) << layout;
        int chk = rt::check_layout(layout);
        EXPECT_TRUE(chk == rt::IOS_OK || chk == rt::IOS_BAD_LAYOUT) << layout;
        // The implication holds one way. A layout refused by the check must be refused when used,
        // but one that passes can still end as a bad layout at run time, such as "()" with items
        // left.
        if (chk == rt::IOS_BAD_LAYOUT) {
            EXPECT_EQ(st, rt::IOS_BAD_LAYOUT) << layout;
        }
    }
}

// List-directed output has no layout and gives a single record as its result, so there is no
// status to compare.
struct ListCase {
    const char* what;
    std::vector<Item> items;
    std::string want;
};

// Layouts are parsed once and kept by their text: a text written again into
// the same storage with other characters is a new layout, a bad layout stays
// bad at every use, and thousands of layouts built at run time (past what is
// kept) all still come out right.
TEST(FormatOut, KeptLayoutsFollowTheirText) {
    std::vector<std::string> out;
    std::string layout = "(I5)";
    ASSERT_EQ(rt::format_records(layout, {42}, out), rt::IOS_OK);
    EXPECT_EQ(out, std::vector<std::string>{"   42"});
    // The string keeps its address and length. A lookup by pointer would find the old I5 and print
    // three blanks before 42 instead of one.
    layout[2] = '3';  // "(I3)" in the same characters
    ASSERT_EQ(rt::format_records(layout, {42}, out), rt::IOS_OK);
    EXPECT_EQ(out, std::vector<std::string>{" 42"});

    // The second round meets whatever was kept from the first, which must not turn a refused
    // layout into a usable one.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(rt::format_records("(I5", {1}, out), rt::IOS_BAD_LAYOUT) << i;

    for (int w = 1; w <= 6000; ++w) {
        // The number inside the literal makes each text different, and the width runs from 2 to 8.
        // For w = 10 the layout is ('10',I5) and the record is "10", four blanks and "5", so a
        // layout mistaken for another shows in the text or in the padding.
        const std::string built = "('" + std::to_string(w) + "',I" + std::to_string(w % 7 + 2) + ")";
        ASSERT_EQ(rt::format_records(built, {5}, out), rt::IOS_OK) << built;
        ASSERT_EQ(out, std::vector<std::string>{std::to_string(w) + sp(static_cast<std::size_t>(w % 7 + 1)) + "5"})
            << built;
    }
}

// Records are handed out one by one as they are finished; a taker that
// writes records of its own meanwhile (as a screen hook may) gets its own
// and leaves the outer ones whole, and a taker's failure stops the rest.
TEST(FormatOut, RecordsGoToTheTakerAsTheyAreFinished) {
    struct Taken {
        std::vector<std::string> outer, inner;
        // 0 means no failure: the count compared with it is at least 1, since the record is stored
        // first.
        int fail_at = 0;
    } taken;
    // The lambda captures nothing; its state comes in through the context pointer, which must
    // point to a Taken that outlives the call.
    auto take = [](void* context, std::string_view record) -> int {
        auto& t = *static_cast<Taken*>(context);
        // The record is copied before the nested call below runs, so the stored text does not
        // depend on the view staying valid.
        t.outer.emplace_back(record);
        if (static_cast<int>(t.outer.size()) == t.fail_at) return rt::IOS_DEVICE;
        std::vector<std::string> inner;
        EXPECT_EQ(rt::format_records("(' NESTED',I4)", {static_cast<int>(t.outer.size())}, inner), rt::IOS_OK);
        t.inner.insert(t.inner.end(), inner.begin(), inner.end());
        return rt::IOS_OK;
    };
    const std::vector<Item> items = {1, 2, 3};
    // The outer record is longer than the nested one, so if the two calls shared a buffer,
    // overwritten or leftover characters would show. One I3 for three items makes three records by
    // reversion.
    EXPECT_EQ(rt::format_records("(' LINE',I3,' OF A LONGER RECORD THAN THE NESTED ONE')", items, take, &taken),
              rt::IOS_OK);
    EXPECT_EQ(taken.outer, (std::vector<std::string>{" LINE  1 OF A LONGER RECORD THAN THE NESTED ONE",
                                                     " LINE  2 OF A LONGER RECORD THAN THE NESTED ONE",
                                                     " LINE  3 OF A LONGER RECORD THAN THE NESTED ONE"}));
    EXPECT_EQ(taken.inner, (std::vector<std::string>{" NESTED   1", " NESTED   2", " NESTED   3"}));

    Taken failing;
    failing.fail_at = 2;
    // The taker's own status comes back unchanged. It stores the second record before refusing it,
    // so outer holds two, and the third item is not handed out.
    EXPECT_EQ(rt::format_records("(I2)", items, take, &failing), rt::IOS_DEVICE);
    EXPECT_EQ(failing.outer, (std::vector<std::string>{" 1", " 2"}));
}

// The record starts with a blank and one blank separates the items; with no items that first blank
// remains. A text's own leading blank is kept as well, hence two before DELETE. Reals print the
// fewest digits that read back to the same value at their own size: 1.1f gives 1.1, but the same
// value widened to 64 bits needs 1.100000023841858.
TEST(ListOut, OneRecordOfItems) {
    const std::int32_t ints[] = {1, 2, 3};
    const std::int16_t words[] = {-5, 6};
    const double reals[] = {0.5, 0.25};
    const float floats[] = {0.1f, 3.0f};
    const std::vector<ListCase> cases = {
        {"integer, real, text", {1, 2.5, "AB"}, " 1 2.5 AB"},
        {"status line", {" DELETE ERROR =", 7}, "  DELETE ERROR = 7"},
        {"negative integer", {-3}, " -3"},
        {"shortest real", {0.1}, " 0.1"},
        {"whole real", {1.0}, " 1"},
        {"null value", {1.0E20}, " 1e+20"},
        {"shortest 32-bit real", {0.1f}, " 0.1"},
        {"32-bit real not widened", {1.1f}, " 1.1"},
        {"64-bit real keeps its digits", {static_cast<double>(1.1f)}, " 1.100000023841858"},
        {"int array", {Item::ints(ints)}, " 1 2 3"},
        {"word array", {Item::words(words)}, " -5 6"},
        {"real arrays", {Item::reals(reals), Item::reals(floats)}, " 0.5 0.25 0.1 3"},
        {"no items", {}, " "},
    };
    for (const auto& c : cases) EXPECT_EQ(rt::list_record(c.items), c.want) << c.what;
}

}  // namespace
