/*
 * Writes the program's listing, as pages with numbered heads on a file or printer or as plain
 * lines on the terminal, and converts between packed text, one-character words, strings and
 * printed numbers. Page state lives in PAGECM: PAGECM.NLINE counts the lines used, and zero or
 * less means the next counted line starts a page. KZCLI therefore has to run before the line it
 * counts is written, since it may first fill up the old page and print a new head. Headings set by
 * KZHDG or by an asterisk line in KZLST wait in PAGECM until that head is printed. The text
 * helpers number characters, words and columns from 1.
 */
#include "palvik/exec/reports.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "palvik/exec/decode.h"
#include "palvik/exec/startup.h"
#include "runtime/checked.h"
#include "runtime/units.h"
#include "services/strings.h"

namespace palvik {

namespace {

bool to_terminal() { return LINECM.MOUT == LINECM.IDSPL; }

// Columns are 1-based and inclusive. An input line of just two asterisks asks for columns 3 to 2
// and gets an empty span, which set_heading turns into a blank heading.
std::span<const std::int16_t> line_part(int first, int last) {
    if (last < first) return {};
    return std::span<const std::int16_t>(LINECM.LINE).subspan(first - 1, last - first + 1);
}

// Packs A1 characters into a blanked packed line of 39 words (78 characters).
void set_heading(std::array<std::int16_t, 39>& heading, std::span<const std::int16_t> chars) {
    // Blanking first is what clears the tail of a longer earlier heading, because PACK writes only
    // the words it has characters for.
    heading.fill(kBlankWord);
    std::size_t n = std::min<std::size_t>(chars.size(), 78);
    if (n > 0) PACK(chars, 1, static_cast<int>(n), heading, 1);
}

void write_page_head() {
    ++PAGECM.NPAGE;
    rt::checked::write_formatted(LINECM.MOUT, "(1X,/1X,34A2)", {rt::Item::words(PAGECM.header)});
    static const std::array<std::int16_t, 1> blank_word = {kBlankWord};
    rt::checked::write_formatted(LINECM.MOUT,
                        "(1X,39('--'),/1X,24A2,' (',I2,2('-',I2),1X,I2,2(':',I2),')',2X,'PAGE',I4,/1X,39A2,/1X,39A2,"
                        "/1X,39('--'),/A2)",
                        {rt::Item::words(PAGECM.title), PAGECM.month, PAGECM.day, PAGECM.year, PAGECM.hour,
                         PAGECM.minute, PAGECM.second, PAGECM.NPAGE, rt::Item::words(PAGECM.heading1),
                         rt::Item::words(PAGECM.heading2), rt::Item::words(blank_word)});
    // The head takes eight lines: two from the first format and six from the second (rule, title,
    // two headings, rule, blank). Changing either format means changing this number.
    PAGECM.NLINE = 8;
}

}  // namespace

// Counts one line that the caller is about to write, turning the page when only four lines are
// left. With MXLNS at 66 and NLINE at 62, KZPAG writes four blank lines and resets the count, the
// head sets it to 8, and the caller's line makes it 9.
void KZCLI() {
    bool head = false;
    if (!to_terminal()) {
        if (PAGECM.NLINE >= PAGECM.MXLNS - 4) KZPAG();
        if (PAGECM.NLINE <= 0) {
            write_page_head();
            head = true;
        }
    }
    if ((head || to_terminal()) && PAGECM.heading2_selector != 2) PAGECM.heading2.fill(kBlankWord);
    if (!to_terminal()) ++PAGECM.NLINE;
    // Stands outside the terminal test, so with these two values a call counts one line more on
    // any unit. The count can then step over the page limit, which is why the limit is tested with
    // >=.
    if (DATACM.NMCMD == 3 || DATACM.NMCMD == 4) ++PAGECM.NLINE;
}

// Ends the page by writing blank lines up to MXLNS, but leaves the head to the next KZCLI. A
// second call in a row finds NLINE at 0 and writes nothing.
void KZPAG() {
    if (PAGECM.NLINE > 0 && !to_terminal()) {
        for (int i = PAGECM.NLINE; i < PAGECM.MXLNS; ++i) rt::checked::write_formatted(LINECM.MOUT, "(' ')", {});
        PAGECM.NLINE = 0;
    }
    if (PAGECM.NLINE < 0) PAGECM.NLINE = 0;
}

void KZBLI() {
    KZCLI();
    rt::checked::write_formatted(LINECM.MOUT, "(' ')", {});
}

// Writes NBLIN blank lines, then counts NUMLN lines that the caller writes itself, keeping them on
// one page. With MXLNS 66, NLINE 60 and NUMLN 3, two lines are left: two blanks bring the count to
// 62, and the first reserved line turns the page.
void PALHD(std::int16_t NBLIN, std::int16_t NUMLN) {
    for (int i = 0; i < NBLIN; ++i) KZBLI();
    if (NUMLN <= 0) return;
    int left = PAGECM.MXLNS - 4 - PAGECM.NLINE;
    if (left > 0 && NUMLN > left)
        for (int i = 0; i < left; ++i) KZBLI();
    for (int i = 0; i < NUMLN; ++i) KZCLI();
}

void KZHDG(std::span<const std::int16_t> TEXT, std::int16_t FIRST, std::int16_t LAST) {
    PAGECM.heading1.fill(kBlankWord);
    if (LAST - FIRST > 0) {
        int last = std::min<int>(LAST, FIRST + 77);
        last = std::min<int>(last, static_cast<int>(TEXT.size()));
        if (FIRST >= 1 && last >= FIRST) set_heading(PAGECM.heading1, TEXT.subspan(FIRST - 1, last - FIRST + 1));
    }
    PAGECM.heading2.fill(kBlankWord);
    PAGECM.heading2_selector = 1;
}

void KZLST() {
    // Tested before the asterisks, so with listing switched off a page break line has no effect
    // either.
    if (LINECM.listing_switch != 0) return;
    if (!to_terminal()) {
        std::int16_t star = CHARCM(kChStar);
        if (LINECM.LCOL >= 2 && LINECM.line(1) == star && LINECM.line(2) == star) {
            // A page break: the rest of the line becomes heading line 2, for
            // the next page only, or for every page after three asterisks.
            KZPAG();
            bool keep = LINECM.LCOL >= 3 && LINECM.line(3) == star;
            int from = keep ? 4 : 3;
            set_heading(PAGECM.heading2, line_part(from, LINECM.LCOL));
            PAGECM.heading2_selector = keep ? 2 : 1;
            return;
        }
    } else if (LINECM.input_unit == LINECM.keyboard) {
        // A line typed at the keyboard is already on the screen; lines from another input unit are
        // still listed there.
        return;
    }
    KZCLI();
    rt::checked::write_formatted(LINECM.MOUT, "(1X,80A1)", {rt::Item::words(line_part(1, LINECM.LCOL))});
}

// Zero for IERR means a warning, which leaves the error count unchanged; other values are added to
// it. A negative run switch becomes 1 in both cases.
void PALER(std::int16_t IERR) {
    RUNCM.error_count = static_cast<std::int16_t>(RUNCM.error_count + IERR);
    if (RUNCM.run_switch < 0) RUNCM.run_switch = 1;
    PALHD(0, 2);
    if (LINECM.MOUT == LINECM.printer && !to_terminal()) {
        auto text = packed<5>(IERR != 0 ? "---- ERROR" : "-- WARNING");
        rt::checked::write_formatted(LINECM.MOUT, "(70X,5A2)", {rt::Item::words(text)});
    } else {
        auto text = packed<8>(IERR != 0 ? "---------- ERROR" : "-------- WARNING");
        rt::checked::write_formatted(LINECM.MOUT, "(1X,8A2)", {rt::Item::words(text)});
    }
}

// Centres text on the 80 columns of the display, whatever MOUT is. LENBF counts characters; ISWOP
// 4 means TEXT holds two per word, otherwise one. For 21 packed characters, 59 columns remain, so
// 29 go in front, rounded down to 14 blank words, followed by 11 text words.
void PALDD(std::int16_t ISWOP, std::span<const std::int16_t> TEXT, std::int16_t LENBF) {
    int blanks = std::max(0, (80 - LENBF) / 2);
    int length = std::clamp<int>(LENBF, 0, 80);
    if (ISWOP == 4) {
        int lead = blanks / 2;  // blank words: the blanks rounded down to an even number
        int words = std::min<int>((length + 1) / 2, static_cast<int>(TEXT.size()));
        std::vector<std::int16_t> line(static_cast<std::size_t>(lead), kBlankWord);
        line.insert(line.end(), TEXT.begin(), TEXT.begin() + words);
        rt::checked::write_formatted(LINECM.IDSPL, "(1H ,40A2)", {rt::Item::words(line)});
    } else {
        int chars = std::min<int>(length, static_cast<int>(TEXT.size()));
        std::vector<std::int16_t> line(static_cast<std::size_t>(blanks), rt::fixtext::word1(' '));
        line.insert(line.end(), TEXT.begin(), TEXT.begin() + chars);
        rt::checked::write_formatted(LINECM.IDSPL, "(1H ,80A1)", {rt::Item::words(line)});
    }
}

// For each coordinate, gives the signed sum of origin and value in OUT and its four decimal digits
// in CODES, where 10 stands in place of a digit. With origin 0, 12.34567 becomes 12.34572 after
// rounding and yields 3, 4, 5, 7; OUT itself is not rounded.
void KZFCD(const std::array<double, 2>& XY, const std::array<double, 2>& ORG, const std::array<std::int16_t, 2>& ISG,
           std::int16_t IORD, std::array<double, 2>& OUT, std::array<std::int16_t, 8>& CODES, std::int16_t IPREC) {
    for (int i = 0; i < 2; ++i) {
        int col = IORD == 1 ? i : 1 - i;  // order 1: X in the first column; order 2: Y first
        auto codes = std::span<std::int16_t>(CODES).subspan(static_cast<std::size_t>(col) * 4, 4);
        double value = XY[i];
        if (value >= 1.0E20) {
            OUT[col] = 1.0E20;
            std::fill(codes.begin(), codes.end(), std::int16_t{10});
            continue;
        }
        double s = ORG[i] + value;
        // A sum just below zero counts as zero. The value is changed along with it, because the
        // digits below are computed from the value and not from s.
        if (s > -1.0E-4 && s < 0.0) {
            value = -ORG[i];
            s = 0.0;
        }
        OUT[col] = s * ISG[i] + 0.0;  // + 0.0: a zero is never printed as -0
        double r = s <= -1.0E-4 ? -5.0E-5 : 5.0E-5;
        double t = value + r;
        int enlarged = 0;
        // A large value absorbs the rounding step, which shows that its last decimals carry no
        // information. Near 1E13 doubles lie about 0.002 apart, so 5E-5 and 5E-4 vanish and 5E-3
        // does not: two enlargements, and the last two codes become 10.
        while (IPREC != 0 && t == value && enlarged < 4) {
            r *= 10.0;
            t = value + r;
            ++enlarged;
        }
        double u = std::fabs(ORG[i] + t);
        int decimals = static_cast<int>((u - std::floor(u)) * 10000.0);
        for (int k = 0; k < 4; ++k) {
            static const int scale[4] = {1000, 100, 10, 1};
            codes[k] = static_cast<std::int16_t>(k >= 4 - enlarged ? 10 : (decimals / scale[k]) % 10);
        }
    }
}

// Odd byte numbers are the low half of a word and even ones the high half, so byte 3 is the low
// half of the second word. STBT uses the same order and leaves the other half untouched.
void LDBT(std::span<const std::int16_t> packed_text, int BYTE, std::int16_t& CHAR) {
    auto w = static_cast<std::uint16_t>(packed_text[static_cast<std::size_t>(BYTE - 1) / 2]);
    unsigned byte = BYTE % 2 == 1 ? (w & 0xFF) : (w >> 8);
    CHAR = static_cast<std::int16_t>(byte | 0x2000u);  // one character a word, blank high byte
}

void STBT(std::span<std::int16_t> packed_text, int BYTE, std::int16_t CHAR) {
    auto& word = packed_text[static_cast<std::size_t>(BYTE - 1) / 2];
    auto w = static_cast<std::uint16_t>(word);
    auto c = static_cast<std::uint16_t>(static_cast<std::uint16_t>(CHAR) & 0xFF);
    w = BYTE % 2 == 1 ? static_cast<std::uint16_t>((w & 0xFF00) | c) : static_cast<std::uint16_t>((w & 0x00FF) | (c << 8));
    word = static_cast<std::int16_t>(w);
}

void PACK(std::span<const std::int16_t> a1, int FIRST, int LAST, std::span<std::int16_t> packed_text, int WORD) {
    int byte = 2 * (WORD - 1) + 1;
    for (int i = FIRST; i <= LAST; ++i, ++byte) STBT(packed_text, byte, a1[static_cast<std::size_t>(i - 1)]);
    // Only the word holding the last character is completed; later words keep their content. An
    // empty range writes nothing.
    if ((LAST - FIRST + 1) % 2 == 1) STBT(packed_text, byte, kBlankWord);  // the high byte of a half-filled word
}

void UNPAC(std::span<const std::int16_t> packed_text, int FIRST, int LAST, std::span<std::int16_t> a1, int POS) {
    for (int w = FIRST; w <= LAST; ++w) {
        for (int b = 0; b < 2; ++b) LDBT(packed_text, 2 * (w - 1) + 1 + b, a1[static_cast<std::size_t>(POS++ - 1)]);
    }
}

// Unlike PACK, this can start in the middle of a word and does not blank a half-filled last word,
// so neighbouring characters survive.
void A1TOA2(std::span<const std::int16_t> a1, int COUNT, std::span<std::int16_t> packed_text, int BYTE) {
    for (int i = 0; i < COUNT; ++i) STBT(packed_text, BYTE + i, a1[static_cast<std::size_t>(i)]);
}

// An empty string is sized to COUNT; any other keeps its length, and the text is cut or padded
// with blanks to fit.
void A1STRN(std::span<const std::int16_t> a1, std::string& text, int COUNT) {
    if (text.empty()) text.resize(static_cast<std::size_t>(std::max(0, COUNT)));
    std::fill(text.begin(), text.end(), ' ');
    std::size_t n = std::min<std::size_t>({static_cast<std::size_t>(std::max(0, COUNT)), text.size(), a1.size()});
    for (std::size_t i = 0; i < n; ++i) text[i] = rt::fixtext::char1(a1[i]);
}

// The string only grows: characters beyond COUNT in a longer one stay as they were.
void A2STRN(std::span<const std::int16_t> packed_text, int COUNT, std::string& text) {
    if (static_cast<int>(text.size()) < COUNT) text.resize(static_cast<std::size_t>(COUNT), ' ');
    for (int b = 1; b <= COUNT; ++b) {
        std::int16_t c = 0;
        LDBT(packed_text, b, c);
        text[static_cast<std::size_t>(b - 1)] = rt::fixtext::char1(c);
    }
}

// Writes a sign place and five digits from position |N1|, so six places must exist there. On entry
// a negative N2 keeps leading zeros and omits the sign; on return N2 is the last position used.
// For -42 with N2 0, N1 = 1 gives three blanks and "-42" with N2 6, while N1 = -1 moves it left
// and gives N2 3.
void INTA1(std::int16_t INUM, std::span<std::int16_t> IARAY, std::int16_t N1, std::int16_t& N2) {
    if (N1 == 0) {
        N2 = 0;
        return;
    }
    const std::int16_t blank = CHARCM(kChBlank);
    int p = std::abs(N1);
    auto at = [&](int pos) -> std::int16_t& { return IARAY[static_cast<std::size_t>(pos - 1)]; };
    for (int i = p; i <= p + 5; ++i) at(i) = blank;
    // Widened to int first, so that -32768 has an absolute value.
    int value = std::abs(static_cast<int>(INUM));
    for (int i = 0, div = 10000; i < 5; ++i, div /= 10) at(p + 1 + i) = CHARCM(kChZero + (value / div) % 10);
    bool signed_text = N2 >= 0;
    if (signed_text) {
        int first = p + 1;
        while (first < p + 5 && at(first) == CHARCM(kChZero)) at(first++) = blank;
        at(first - 1) = INUM < 0 ? CHARCM(kChMinus) : blank;
    }
    if (N1 < 0) {
        int from = p;
        while (from <= p + 5 && at(from) == blank) ++from;
        int n = p + 5 - from + 1;
        for (int i = 0; i < n; ++i) at(p + i) = at(from + i);
        for (int i = p + n; i <= p + 5; ++i) at(i) = blank;
        N2 = static_cast<std::int16_t>(p + n - 1);
    } else {
        N2 = static_cast<std::int16_t>(N1 + 5);
    }
}

// VALUE is a whole count of units of the last decimal place: N1 digits in all, N2 of them after
// the point, and no point if N2 is negative. From J = 1 with N1 = 6 and N2 = 2, 1234 prints as
// "12.34" and 5 as "0.05", both ending in position 8.
void RLTA1(double VALUE, std::int16_t N1, std::int16_t N2, std::span<std::int16_t> a1, int J) {
    const std::int16_t blank = CHARCM(kChBlank);
    auto at = [&](int pos) -> std::int16_t& { return a1[static_cast<std::size_t>(pos - 1)]; };
    double magnitude = std::fabs(VALUE) + 0.5;
    // Tested after the half is added, so a value that rounds up to one digit too many also gives
    // asterisks: with N1 = 3, 999.4 prints as 999 but 999.5 does not fit.
    if (magnitude >= std::pow(10.0, N1)) {
        for (int i = J; i <= J + N1; ++i) at(i) = CHARCM(kChStar);
        return;
    }
    double rounded = std::floor(magnitude);
    bool point = N2 >= 0;
    int before = point ? std::clamp<int>(N1 - N2, 0, N1) : N1;  // digits before the point
    int end = J + N1 + (point ? 1 : 0);
    for (int i = J; i <= end; ++i) at(i) = blank;
    // The digits, with the point after the first `before` of them.
    int pos = J + 1;
    double div = std::pow(10.0, N1 - 1);
    int first_significant = 0;
    for (int i = 0; i < N1; ++i, div /= 10.0) {
        if (point && i == before) at(pos++) = CHARCM(kChPoint);
        int d = static_cast<int>(std::fmod(std::floor(rounded / div), 10.0));
        // Without a point the last digit never counts as leading, so zero still prints "0"; with
        // one, zeros after the point are kept.
        bool leading = first_significant == 0 && d == 0 && (point ? i < before : i < N1 - 1);
        if (!leading) {
            if (first_significant == 0) first_significant = pos;
            at(pos) = CHARCM(kChZero + d);
        }
        ++pos;
    }
    // With N2 = 0 the loop ends before it reaches the point's turn, so it is added here.
    if (point && before == N1) at(pos) = CHARCM(kChPoint);
    int point_pos = J + before + 1;
    if (point && (first_significant == 0 || first_significant > point_pos)) {
        // A point reached before any significant digit is preceded by "0".
        first_significant = point_pos;
        // With no digit places before the point, the place in front of it is J, which is kept for
        // the sign, and no "0" is written.
        if (point_pos - 1 > J) {
            at(point_pos - 1) = CHARCM(kChZero);
            first_significant = point_pos - 1;
        }
    }
    if (first_significant == 0) first_significant = J + N1;  // zero without a point: "0" in the last place
    at(std::max(J, first_significant - 1)) = VALUE < 0.0 ? CHARCM(kChMinus) : blank;
}

void GTIME(std::int16_t& HOUR, std::int16_t& MINUTE, std::int16_t& SECOND, std::int16_t& /*unused*/) {
    svc::TIME(HOUR, MINUTE, SECOND);
}

// The service takes the year first, so the arguments are reordered here.
void GDATE(std::int16_t& MONTH, std::int16_t& DAY, std::int16_t& YEAR) { svc::DATE(YEAR, MONTH, DAY); }

}  // namespace palvik
