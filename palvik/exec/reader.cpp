#include "palvik/exec/reader.h"

#include <algorithm>
#include <string>

#include "palvik/core/blocks.h"
#include "palvik/core/chars.h"
#include "palvik/core/fileserv.h"
#include "palvik/core/reports.h"
#include "palvik/core/trace.h"
#include "palvik/exec/cmdfiles.h"
#include "palvik/exec/startup.h"
#include "runtime/checked.h"
#include "runtime/units.h"

namespace palvik {

namespace {

constexpr int kColumns = 80;
constexpr int kReadAttempts = 3;  // a read error that persists this long is taken as the end of the input

bool is_k(std::int16_t c) {
    std::int16_t k = CHARCM(kChA + ('K' - 'A'));
    return c == k || c == k + CHARCM(kChShift);
}

int last_non_blank(const std::array<std::int16_t, 80>& text) {
    for (int c = kColumns; c >= 1; --c)
        if (text[static_cast<std::size_t>(c - 1)] != blank()) return c;
    return 0;
}

// The keyboard insertion at ICOL; false when the answer would push the line
// past its 80 columns: the line is then refused whole (reported, counted and
// blanked), never cut.
bool insert_from_keyboard(std::int16_t ICOL);

// Shows a line that does not fit the buffer as it would stand, with the
// marker at its first column past the buffer, and counts the error named by
// LAYOUT.
void refuse_long_line(const std::string& LINE, std::string_view LAYOUT) {
    PALHD(0, 1);
    rt::checked::write_formatted(LINECM.MOUT, "(1X,A)", {LINE});
    PALHD(0, 1);
    mark_column(kColumns + 1);
    PALER(1);
    rt::checked::write_formatted(LINECM.MOUT, LAYOUT, {});
}

// Cleans the line just read from column 1: commas become blanks, a control
// character becomes a blank and ends the cleaning, a quote ends it, and a
// marker @K is replaced by text typed at the keyboard. False when an answer
// made the line too long and the line was refused.
bool clean_line() {
    const std::int16_t at_sign = rt::fixtext::word1('@');
    int col = 1;
    while (col <= kColumns) {
        std::int16_t c = LINECM.line(col);
        if (c == blank()) {
            ++col;
        } else if (is_quote(c)) {
            return true;
        } else if (c == at_sign && col < kColumns && is_k(LINECM.line(col + 1))) {
            // Go on at the same column with what is there now.
            if (!insert_from_keyboard(static_cast<std::int16_t>(col))) return false;
        } else if (c == CHARCM(kChComma)) {
            LINECM.line(col++) = blank();
        } else if (c < blank()) {
            LINECM.line(col) = blank();
            break;
        } else {
            ++col;
        }
    }
    // Every control character becomes a blank, also where the cleaning
    // stopped early (quoted text, the rest after the first one), before the
    // line is logged or echoed.
    for (auto& w : LINECM.LINE)
        if (w < blank()) w = blank();
    return true;
}

void set_end_of_session_line() {
    LINECM.LINE.fill(blank());
    LINECM.line(1) = CHARCM(kChA + ('E' - 'A'));
    LINECM.line(3) = CHARCM(kChA + ('O' - 'A'));
    LINECM.line(5) = CHARCM(kChA + ('S' - 'A'));
}

bool insert_from_keyboard(std::int16_t ICOL) {
    std::int16_t IEND = 0;
    PRMPT(ICOL, "Enter data : ", 13, IEND);
    std::array<std::int16_t, 80> answer;
    answer.fill(blank());
    int status = rt::read_formatted(LINECM.keyboard, "(80A1)", {rt::InItem::words(answer)});
    int length = status == rt::IOS_OK ? last_non_blank(answer) : 0;
    if (length == 0) {
        // An empty answer (or the end of the input) is an interrupt request.
        LINECM.LINE.fill(blank());
        INTRCM.go_on = -1;
        return true;
    }
    int ndel = IEND == 0 ? 2 : IEND + 2 - ICOL;
    if (ndel < length) {
        // The line as the answer would make it: refused whole when it holds
        // more than the buffer's columns.
        std::string grown;
        for (int c = 1; c < ICOL; ++c) grown.push_back(rt::fixtext::char1(LINECM.line(c)));
        for (int i = 0; i < length; ++i) grown.push_back(rt::fixtext::char1(answer[static_cast<std::size_t>(i)]));
        for (int c = ICOL + ndel; c <= kColumns; ++c) grown.push_back(rt::fixtext::char1(LINECM.line(c)));
        grown.erase(grown.find_last_not_of(' ') + 1);
        if (static_cast<int>(grown.size()) > kColumns) {
            refuse_long_line(grown, ICOL + length > kColumns + 1 ? "(2X,'ANSWER TOO LONG')"
                                                                 : "(2X,'LINE LONGER THAN 80 CHARACTERS')");
            LINECM.LINE.fill(blank());
            return false;
        }
    }
    INSRTSTR(ICOL, static_cast<std::int16_t>(ICOL + ndel), static_cast<std::int16_t>(ndel),
             static_cast<std::int16_t>(length), answer, LINECM.LINE);
    return true;
}

}  // namespace

static void read_line() {
    auto& L = LINECM;
    bool carry = L.MCOL > 0;
    if (carry) {
        int c = L.MCOL;
        for (int i = 1; i <= kColumns + 1 - c; ++i) L.line(i) = L.line(c + i - 1);
        for (int i = kColumns + 2 - c; i <= kColumns; ++i) L.line(i) = blank();
    } else {
        L.LINE.fill(blank());
    }
    L.MCOL = 0;

    bool keyboard_line = false;
    if (!carry) {
        bool clean = true;
        std::string typed_line;
        for (int attempt = 1;; ++attempt) {
            bool from_keyboard = L.input_unit == L.keyboard;
            if (from_keyboard) rt::checked::write_formatted(L.IDSPL, "(' >')", {});
            L.LINE.fill(blank());
            std::string typed;
            int status = rt::read_line(L.input_unit, typed);
            if (status == rt::IOS_OK) {
                for (std::size_t i = 0; i < typed.size() && i < L.LINE.size(); ++i) L.LINE[i] = rt::fixtext::word1(typed[i]);
                if (refused_when_too_long(typed)) {
                    // Nothing read as data is cut: the line is refused whole.
                    L.LINE.fill(blank());
                    if (from_keyboard) {
                        L.keyboard_ends = 0;
                        if (LOGCM.status == 0) rt::checked::write_formatted(LOGCM.unit, "(A)", {typed});
                    }
                    clean = false;
                    keyboard_line = false;
                    break;
                }
            }
            if (status != rt::IOS_OK && status != rt::IOS_END) {
                rt::checked::write_formatted(rt::kScreen, "(' Read ERROR on Channel ',I5)", {L.input_unit});
                if (attempt < kReadAttempts) continue;
                status = rt::IOS_END;
                L.LINE.fill(blank());
            }
            if (status == rt::IOS_OK) {
                if (from_keyboard) L.keyboard_ends = 0;
                // While a command file runs, what its commands did goes to
                // the disk once a second. A buffer that fails here stays
                // failed on its unit and is reported by its next write, its
                // close or the stop.
                if (!from_keyboard) (void)rt::flush_all_when_due();
                keyboard_line = from_keyboard;
                typed_line = typed;
                break;
            }
            if (!from_keyboard) {
                // The command file has ended: input returns to the unit it came from.
                std::int16_t ier = 0;
                PALVC(4, {}, 0, L.input_unit, 0, ier);
                L.input_unit = L.previous_input;
                L.previous_input = L.keyboard;
                clean = false;
                break;
            }
            // The end of the keyboard input reads as the three words E O S.
            set_end_of_session_line();
            ++L.keyboard_ends;
            keyboard_line = true;
            clean = false;
            break;
        }
        if (clean && !clean_line()) {
            // The line is refused; it is logged as it was typed.
            if (keyboard_line && LOGCM.status == 0) rt::checked::write_formatted(LOGCM.unit, "(A)", {typed_line});
            keyboard_line = false;
        }
    }
    L.LCOL = static_cast<std::int16_t>(last_non_blank(L.LINE));
    if (keyboard_line && LOGCM.status == 0)
        rt::checked::write_formatted(LOGCM.unit, "(80A1)",
                                     {rt::Item::words(std::span<const std::int16_t>(L.LINE).first(L.LCOL))});
    L.NCOL = 1;
}

void KZRED() {
    trace("(' -KZRED-')");
    read_line();
}

static void next_character(std::int16_t& NCHAR) {
    auto& L = LINECM;
    while (L.NCOL <= L.LCOL) {
        std::int16_t c = L.line(L.NCOL);
        if (c == blank()) {
            ++L.NCOL;
            continue;
        }
        if (c == CHARCM(kChStar) || c == CHARCM(kChSeparator)) break;
        NCHAR = c >= CHARCM(kChSmallA) ? static_cast<std::int16_t>(c - CHARCM(kChShift)) : c;
        return;
    }
    NCHAR = 0;
}

void KZCOC(std::int16_t& NCHAR) {
    next_character(NCHAR);
    std::array<std::int16_t, 1> c = {NCHAR};
    trace("(' +KZCOC+ NCHAR(A)=',A1,', NCHAR(N)=',I5)", {rt::Item::words(c), NCHAR});
}

bool line_begins_command() {
    const int first = first_typed_column();
    for (int c = 1; c < first; ++c)
        if (LINECM.line(c) != blank()) return false;
    return LINECM.LCOL >= first && is_letter(LINECM.line(first));
}

void KZCOL(std::int16_t& NCHAR) {
    for (;;) {
        KZCOC(NCHAR);
        if (NCHAR != 0) return;
        KZRED();
        if (!line_begins_command()) KZLST();  // a command is shown when it is read as one
        LINECM.NCOL = 1;
        RUNCM.continuation = 1;
    }
}

void KZA2I(std::int16_t NA, std::int16_t& NI) {
    NI = is_digit(NA) ? static_cast<std::int16_t>(NA - CHARCM(kChZero)) : 0;
}

void KZI2A(std::int16_t NI, std::int16_t& NA) { NA = CHARCM(kChZero + std::clamp<int>(NI, 0, 9)); }

void WKS(std::int16_t ICOL) {
    if (ICOL < kColumns && is_k(LINECM.line(ICOL + 1))) (void)insert_from_keyboard(ICOL);
}

void PRMPT(std::int16_t ICOL, std::string_view TEXT, std::int16_t NTEXT, std::int16_t& IEND) {
    IEND = 0;
    int c = ICOL + 2;
    while (c <= kColumns && LINECM.line(c) == blank()) ++c;
    if (c <= kColumns && is_quote(LINECM.line(c))) {
        int q = c + 1;
        while (q < kColumns && !is_quote(LINECM.line(q))) ++q;
        if (q < kColumns) {
            IEND = static_cast<std::int16_t>(q - 1);
            if (IEND - c >= 2) {
                rt::checked::write_formatted(
                    LINECM.IDSPL, "(1X,80A1)",
                    {rt::Item::words(std::span<const std::int16_t>(LINECM.LINE)
                                         .subspan(static_cast<std::size_t>(c), static_cast<std::size_t>(IEND - c)))});
                return;
            }
        }
    }
    rt::checked::write_list(LINECM.IDSPL, {TEXT.substr(0, static_cast<std::size_t>(std::max<int>(0, NTEXT)))});
}

void INSRTSTR(std::int16_t IPOS, std::int16_t IAFT, std::int16_t NDEL, std::int16_t NINS,
              const std::array<std::int16_t, 80>& SRC, std::array<std::int16_t, 80>& LINE) {
    auto at = [&](int col) -> std::int16_t& { return LINE[static_cast<std::size_t>(col - 1)]; };
    auto copy_answer = [&] {
        for (int i = 0; i < NINS; ++i) at(IPOS + i) = SRC[static_cast<std::size_t>(i)];
    };
    if (NDEL == NINS) {
        copy_answer();
    } else if (NDEL > NINS) {
        copy_answer();
        int to = IPOS + NINS;
        for (int from = IAFT; from <= kColumns; ++from, ++to) at(to) = at(from);
        for (; to <= kColumns; ++to) at(to) = blank();
    } else {
        if (IPOS + NINS > kColumns + 1) return;  // the answer does not fit: the line stays as it was
        int d = NINS - NDEL;
        bool lost = false;
        for (int col = kColumns + 1 - d; col <= kColumns; ++col) lost = lost || at(col) != blank();
        if (lost)
            rt::checked::write_formatted(LINECM.message_unit,
                                         "(1X,'- WARNING - ',I2,' CHARACTERS LOST AT END OF INPUT LINE')", {d});
        if (IPOS + NINS <= kColumns)
            for (int from = kColumns - d; from >= IAFT; --from) at(from + d) = at(from);
        copy_answer();
    }
}

bool input_has_ended() { return LINECM.keyboard_ends >= 2; }

bool refused_when_too_long(const std::string& LINE) {
    // Blanks and control characters past the 80th column are no data.
    bool longer = false;
    for (std::size_t i = static_cast<std::size_t>(kColumns); i < LINE.size() && !longer; ++i)
        longer = static_cast<unsigned char>(LINE[i]) > ' ';
    if (!longer) return false;
    refuse_long_line(LINE, "(2X,'LINE LONGER THAN 80 CHARACTERS')");
    return true;
}

}  // namespace palvik
