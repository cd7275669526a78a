/*
 * Writes report lines to the unit in LINECM.MOUT and keeps PAGECM.NLINE in step with them, so that
 * pages break and heads print at the right place. A caller first reserves its lines with KZCLI or
 * PALHD, which may finish a page and print a head, and then writes them itself; a line written
 * without that step is missing from the count. KZPAG ends a page by bringing the count to 0, and
 * the next KZCLI prints the head. PALDD bypasses all this and writes straight to the terminal
 * unit, while KZFCD writes nothing and only prepares numbers.
 */
#include "palvik/core/reports.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "palvik/core/blocks.h"
#include "palvik/core/chars.h"
#include "palvik/core/command_numbers.h"
#include "palvik/core/conversions.h"
#include "runtime/checked.h"
#include "runtime/units.h"

namespace palvik {

struct LINECM LINECM;
struct PAGECM PAGECM;

namespace {

bool to_terminal() { return LINECM.MOUT == LINECM.IDSPL; }

std::span<const std::int16_t> line_part(int first, int last) {
    if (last < first) return {};
    return std::span<const std::int16_t>(LINECM.LINE).subspan(first - 1, last - first + 1);
}

// Packs A1 characters into a blanked packed line of 39 words (78 characters).
void set_heading(std::array<std::int16_t, 39>& heading, std::span<const std::int16_t> chars) {
    // PACK is given only the characters there are, so the blanks must be in place first or the
    // tail of a longer, earlier heading would stay.
    heading.fill(kBlankWord);
    std::size_t n = std::min<std::size_t>(chars.size(), 78);
    if (n > 0) PACK(chars, 1, static_cast<int>(n), heading, 1);
}

void write_page_head() {
    ++PAGECM.NPAGE;
    rt::checked::write_formatted(LINECM.MOUT, "(1X,/1X,34A2)", {rt::Item::words(PAGECM.header)});
    static const std::array<std::int16_t, 1> blank_word = {kBlankWord};
    rt::checked::write_formatted(
        LINECM.MOUT,
        "(1X,39('--'),/1X,24A2,' (',I2,2('-',I2),1X,I2,2(':',I2),')',2X,'PAGE',I4,/1X,39A2,/1X,39A2,"
        "/1X,39('--'),/A2)",
        {rt::Item::words(PAGECM.title), PAGECM.month, PAGECM.day, PAGECM.year, PAGECM.hour, PAGECM.minute,
         PAGECM.second, PAGECM.NPAGE, rt::Item::words(PAGECM.heading1), rt::Item::words(PAGECM.heading2),
         rt::Item::words(blank_word)});
    // The two layouts above write 2 and 6 records; a change to either must change this count too.
    PAGECM.NLINE = 8;
}

}  // namespace

void set_report_unit(std::int16_t UNIT, bool FRESH) {
    auto slot = [](std::int16_t unit) -> std::int16_t* {
        return unit >= 0 && static_cast<std::size_t>(unit) < PAGECM.unit_lines.size()
                   ? &PAGECM.unit_lines[static_cast<std::size_t>(unit)]
                   : nullptr;
    };
    // The old count is saved before the new one is read, so naming the current unit again keeps
    // its count. A unit outside 0 to 99 has no entry and starts at 0, with a head due.
    if (std::int16_t* left = slot(LINECM.MOUT)) *left = PAGECM.NLINE;
    LINECM.MOUT = UNIT;
    std::int16_t* taken = slot(UNIT);
    if (taken != nullptr && FRESH) *taken = 0;
    PAGECM.NLINE = taken != nullptr ? *taken : std::int16_t{0};
}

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
    if (DATACM.NMCMD == cmd::kEndOfRun || DATACM.NMCMD == cmd::kEndOfSession) ++PAGECM.NLINE;
}

void KZPAG() {
    if (PAGECM.NLINE > 0 && !to_terminal()) {
        // Written directly and not through KZBLI, whose KZCLI would call KZPAG again while the
        // count is still high.
        for (int i = PAGECM.NLINE; i < PAGECM.MXLNS; ++i) rt::checked::write_formatted(LINECM.MOUT, "(' ')", {});
        PAGECM.NLINE = 0;
    }
    if (PAGECM.NLINE < 0) PAGECM.NLINE = 0;
}

void KZBLI() {
    KZCLI();
    rt::checked::write_formatted(LINECM.MOUT, "(' ')", {});
}

// Example: at count 60 a block of 3 lines has only 2 left, so two blank lines bring the count to
// 62 and the block's first KZCLI turns the page. The block's lines are then already counted, and
// the caller must not call KZCLI for them.
void PALHD(std::int16_t NBLIN, std::int16_t NUMLN) {
    for (int i = 0; i < NBLIN; ++i) KZBLI();
    if (NUMLN <= 0) return;
    // The terminal is not paged: no blank lines finish a page there.
    int left = PAGECM.MXLNS - 4 - PAGECM.NLINE;
    if (!to_terminal() && left > 0 && NUMLN > left)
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
        return;
    }
    KZCLI();
    rt::checked::write_formatted(LINECM.MOUT, "(1X,80A1)", {rt::Item::words(line_part(1, LINECM.LCOL))});
}

void mark_column(int COLUMN) {
    const int j = std::max(COLUMN, 2);
    // The echo puts line column c at record position c + 1. For COLUMN 5, four blanks put the
    // dashes at positions 5 and 6, under columns 4 and 5.
    std::vector<std::int16_t> marker(static_cast<std::size_t>(j - 1), CHARCM(kChBlank));
    marker.push_back(CHARCM(kChMinus));
    marker.push_back(CHARCM(kChMinus));
    // Past the line's 80 columns the marker takes one record more than the echo.
    rt::checked::write_formatted(LINECM.MOUT, marker.size() <= 81 ? "(81A1)" : "(82A1)", {rt::Item::words(marker)});
}

void report_at_column(int COLUMN, std::string_view LAYOUT) {
    auto& L = LINECM;
    if (L.listing_switch != 0 || to_terminal()) {
        PALHD(0, 1);
        std::vector<std::int16_t> echo(1, CHARCM(kChBlank));
        echo.insert(echo.end(), L.LINE.begin(), L.LINE.begin() + L.LCOL);
        rt::checked::write_formatted(L.MOUT, "(81A1)", {rt::Item::words(echo)});
    }
    PALHD(0, 1);
    mark_column(COLUMN);
    PALER(1);
    rt::checked::write_formatted(L.MOUT, LAYOUT, {});
}

void PALER(std::int16_t IERR) {
    // A run of very many errors keeps the largest count rather than wrap.
    RUNCM.error_count = static_cast<std::int16_t>(std::clamp(RUNCM.error_count + IERR, -32768, 32767));
    if (RUNCM.run_switch < 0) RUNCM.run_switch = 1;
    // Reserves two lines though only the banner is written here: the second is for the message the
    // caller writes next, as report_at_column does.
    PALHD(0, 2);
    if (LINECM.MOUT == LINECM.printer && !to_terminal()) {
        auto text = packed<5>(IERR != 0 ? "---- ERROR" : "-- WARNING");
        rt::checked::write_formatted(LINECM.MOUT, "(70X,5A2)", {rt::Item::words(text)});
    } else {
        auto text = packed<8>(IERR != 0 ? "---------- ERROR" : "-------- WARNING");
        rt::checked::write_formatted(LINECM.MOUT, "(1X,8A2)", {rt::Item::words(text)});
    }
}

// Example: a LENBF of 21 gives 29 blanks. The A1 form uses all 29, the packed form 14 words, or 28
// blanks.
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

void KZFCD(const std::array<double, 2>& XY, const std::array<double, 2>& ORG, const std::array<std::int16_t, 2>& ISG,
           std::int16_t IORD, std::array<double, 2>& OUT, std::array<std::int16_t, 8>& CODES, std::int16_t IPREC) {
    for (int i = 0; i < 2; ++i) {
        // Only the output column depends on IORD; origin and sign are taken by axis, so they stay
        // with X or Y in either order.
        int col = IORD == 1 ? i : 1 - i;  // order 1: X in the first column; order 2: Y first
        auto codes = std::span<std::int16_t>(CODES).subspan(static_cast<std::size_t>(col) * 4, 4);
        double value = XY[i];
        if (value >= kNull) {
            OUT[col] = kNull;
            std::fill(codes.begin(), codes.end(), std::int16_t{10});
            continue;
        }
        double s = ORG[i] + value;
        if (s > -1.0E-4 && s < 0.0) {
            // Keeps origin plus value at zero for the digits below, so that a tiny negative sum
            // gives 0000.
            value = -ORG[i];
            s = 0.0;
        }
        OUT[col] = s * ISG[i] + 0.0;  // + 0.0: a zero is never printed as -0
        double r = s <= -1.0E-4 ? -5.0E-5 : 5.0E-5;
        double t = value + r;
        int enlarged = 0;
        // When adding r leaves the stored value unchanged, that decimal is beyond the precision of
        // a double. At 1.0E12, 5.0E-5 is lost but 5.0E-4 is not, so one step is taken and the
        // fourth digit gets code 10.
        while (IPREC != 0 && t == value && enlarged < 4) {
            r *= 10.0;
            t = value + r;
            ++enlarged;
        }
        double u = std::fabs(ORG[i] + t);
        // Example: origin 0 and value 12.34567 give u = 12.34572 and the codes 3, 4, 5, 7. OUT
        // keeps the unrounded number.
        int decimals = static_cast<int>((u - std::floor(u)) * 10000.0);
        for (int k = 0; k < 4; ++k) {
            static const int scale[4] = {1000, 100, 10, 1};
            codes[k] = static_cast<std::int16_t>(k >= 4 - enlarged ? 10 : (decimals / scale[k]) % 10);
        }
    }
}

// Does no page check, so the caller reserves the line first. The fixed text and quotes take 10
// characters; with a repeat of 34, name and ending share 24.
void file_line(std::string_view LAYOUT, std::span<const std::int16_t> NAME, std::string_view ENDING) {
    std::vector<std::int16_t> text;
    for (char c : std::string_view("...FILE ")) text.push_back(rt::fixtext::word1(c));
    text.push_back(CHARCM(kChDQuote));
    text.insert(text.end(), NAME.begin(), NAME.end());
    text.push_back(CHARCM(kChDQuote));
    for (char c : ENDING) text.push_back(rt::fixtext::word1(c));
    rt::checked::write_formatted(LINECM.MOUT, LAYOUT, {rt::Item::words(text)});
}

}  // namespace palvik
