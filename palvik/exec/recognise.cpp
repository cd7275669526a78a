#include "palvik/exec/recognise.h"

#include <algorithm>
#include <array>
#include <string>
#include <tuple>
#include <vector>

#include "palvik/core/blocks.h"
#include "palvik/core/chars.h"
#include "palvik/core/command_numbers.h"
#include "palvik/core/fileserv.h"
#include "palvik/core/jobfiles.h"
#include "palvik/core/reports.h"
#include "palvik/core/trace.h"
#include "palvik/exec/reader.h"
#include "runtime/checked.h"
#include "runtime/units.h"

namespace palvik {

struct CMDCM CMDCM;

namespace {

constexpr int kHelpPageLines = 21;

std::int16_t line(int col) { return LINECM.line(col); }
bool word_separator(std::int16_t c) { return c == blank() || c == CHARCM(kChSlash); }
bool in_word_part(std::int16_t c) { return is_letter(c) || word_separator(c); }
// A typed character matches a command character when it is equal to it or
// to its lower case.
bool chars_match(std::int16_t typed, std::int16_t command) {
    return typed == command || typed == command + CHARCM(kChShift);
}

int first_word(int n) { return std::abs(CMDCM.ik(n)); }
int end_word(int n) { return std::abs(CMDCM.ik(n + 1)); }  // one past the last word
bool has_words(int n) { return end_word(n) > first_word(n); }

// Matches the typed word at COL (within the text up to LAST) against the
// command word at position P of the characters: it must keep the word's
// first letter and the order of its letters. The column after the typed
// word, or 0 when it does not match.
int match_word(int col, int LAST, int p) {
    auto typed = [&](int c) { return c <= LAST ? line(c) : blank(); };
    if (!chars_match(typed(col), CMDCM.k(p))) return 0;
    ++col;
    ++p;
    while (col <= LAST && !word_separator(typed(col))) {
        while (CMDCM.k(p) != blank() && !chars_match(typed(col), CMDCM.k(p))) ++p;
        if (CMDCM.k(p) == blank()) return 0;  // the typed word goes on after its command word
        ++col;
        ++p;
    }
    return col;
}

// The first words already matched for one typed line: a word is stored once
// in the characters, so commands that share their first word (the POINT,
// PLOT and PROFILE commands) share its position and its result.
class FirstWords {
public:
    int match(int col, int LAST, int p) {
        for (int i = 0; i < count_; ++i)
            if (pos_[static_cast<std::size_t>(i)] == p) return after_[static_cast<std::size_t>(i)];
        const int after = match_word(col, LAST, p);
        if (count_ < kKept) {
            pos_[static_cast<std::size_t>(count_)] = p;
            after_[static_cast<std::size_t>(count_)] = after;
            ++count_;
        }
        return after;
    }

private:
    static constexpr int kKept = 32;
    std::array<int, kKept> pos_{};
    std::array<int, kKept> after_{};
    int count_ = 0;
};

// Matches the typed text from START to LAST (then one blank) against the
// words of command n: each typed word must keep the first letter of its
// command word and the order of its letters. The score is the number of
// command words matched, 0 when the command is rejected; AFTER the column
// after the last typed word used. With `begins`, typed words that end before
// every command word had one still score: they begin the command's words.
int score(int n, int START, int LAST, int& AFTER, FirstWords& first_words, bool begins = false) {
    int col = START;
    while (col <= LAST && word_separator(line(col))) ++col;
    int matched = 0;
    for (int w = first_word(n); w < end_word(n); ++w) {
        if (col > LAST) return begins ? matched : 0;  // the typed text ended before every command word had one
        col = w == first_word(n) ? first_words.match(col, LAST, CMDCM.jk(w)) : match_word(col, LAST, CMDCM.jk(w));
        if (col == 0) return 0;
        AFTER = col;
        ++matched;
        while (col <= LAST && word_separator(line(col))) ++col;
    }
    return matched;
}

// The commands that the typed text from START to LAST may name, in the
// order of their numbers: those whose first word the first typed word
// matches (its first character or its capital first). No other command
// scores. The first words tried are kept in FIRST_WORDS for the scoring.
struct Candidates {
    std::array<std::int16_t, 200> numbers{};
    int count = 0;
    const std::int16_t* begin() const { return numbers.data(); }
    const std::int16_t* end() const { return numbers.data() + count; }
};

void candidates(int START, int LAST, FirstWords& first_words, Candidates& out) {
    out.count = 0;
    int col = START;
    while (col <= LAST && word_separator(line(col))) ++col;
    if (col > LAST) return;
    const std::int16_t typed = line(col);
    const auto& index = CMDCM.by_first_character;
    for (const std::int16_t first : {typed, static_cast<std::int16_t>(typed - CHARCM(kChShift))}) {
        auto it = std::lower_bound(index.begin(), index.end(), first,
                                   [](const CMDCM::FirstWord& a, std::int16_t c) { return a.character < c; });
        for (; it != index.end() && it->character == first; ++it) {
            if (first_words.match(col, LAST, it->position) == 0) continue;
            if (out.count < static_cast<int>(out.numbers.size()))
                out.numbers[static_cast<std::size_t>(out.count++)] = it->command;
        }
        if (CHARCM(kChShift) == 0) break;
    }
    std::sort(out.numbers.begin(), out.numbers.begin() + out.count);
}

// The words of command n separated by single blanks (A1).
std::vector<std::int16_t> command_text(int n) {
    std::vector<std::int16_t> text;
    text.reserve(80);
    for (int w = first_word(n); w < end_word(n); ++w) {
        if (!text.empty()) text.push_back(blank());
        for (int p = CMDCM.jk(w); p <= static_cast<int>(CMDCM.K.size()) && CMDCM.k(p) != blank(); ++p)
            text.push_back(CMDCM.k(p));
    }
    return text;
}

// The number whose digits begin at COL; COL is left after them.
int number_at(int& col) {
    int number = 0;
    while (col <= LINECM.LCOL && is_digit(line(col))) {
        number = std::min(number * 10 + (line(col) - CHARCM(kChZero)), 100000);
        ++col;
    }
    return number;
}

// The command whose number begins at column COL: NMCMD, with NCOL after
// its digits; false when no command has that number.
bool command_by_number(int col) {
    const int number = number_at(col);
    LINECM.NCOL = static_cast<std::int16_t>(col);
    if (number < 1 || number > CMDCM.NCMD || !has_words(number)) return false;
    DATACM.NMCMD = static_cast<std::int16_t>(number);
    return true;
}

void write_line_to_report() {
    rt::checked::write_formatted(LINECM.MOUT, "(1X,80A1)",
                                 {rt::Item::words(std::span<const std::int16_t>(LINECM.LINE).first(LINECM.LCOL))});
}

// An interrupt request: input returns to the keyboard, and the command files
// it leaves are closed.
void interrupt() {
    INTRCM.go_on = 1;
    RUNCM.data_due = 0;  // a command that waited for its data is given up
    std::int16_t ier = 0;
    if (LINECM.input_unit != LINECM.keyboard) PALVC(4, {}, 0, LINECM.input_unit, 0, ier);
    if (LINECM.previous_input != LINECM.keyboard) PALVC(4, {}, 0, LINECM.previous_input, 0, ier);
    LINECM.input_unit = LINECM.keyboard;
    LINECM.previous_input = LINECM.keyboard;
    if (RUNCM.run_switch == 0) {
        PALHD(0, 1);
        rt::checked::write_formatted(LINECM.MOUT, "(' INTERRUPT REQUEST')", {});
    }
}

// The expansion of the recognised words during a run.
void expand(int n) {
    auto& L = LINECM;
    std::vector<std::int16_t> text = command_text(n);
    int nt = static_cast<int>(text.size());
    for (int c = 1; c < L.NCOL && c <= 80; ++c) L.line(c) = blank();
    if (L.input_unit != L.keyboard && L.LCOL >= L.NCOL) {
        while (L.NCOL <= nt + 1 && L.NCOL <= 80 && L.line(L.NCOL) == blank()) ++L.NCOL;
        if (L.NCOL > nt + 1) {
            std::copy(text.begin(), text.end(), L.LINE.begin());
            L.LCOL = std::max<std::int16_t>(L.LCOL, static_cast<std::int16_t>(nt));
            return;
        }
    }
    PALHD(0, 1);
    rt::checked::write_formatted(L.MOUT, "(1X,80A1)", {rt::Item::words(text)});
}

}  // namespace

static void read_next_command(std::int16_t& IHPSW) {
    auto& D = DATACM;
    auto& R = RUNCM;
    auto& L = LINECM;
    if (R.run_switch == 0 && R.error_count > R.error_ceiling) {
        PALHD(0, 1);
        rt::checked::write_formatted(L.MOUT, "(' ...SORRY, OVER',I4,' FATAL ERRORS - PALV IS NOW IN EDIT MODE')",
                                     {R.error_ceiling});
        D.execution_switch = 2;
    }
    // A line read on for a command's data is tried again as a command: one
    // that begins a command (the command before it had its data missing),
    // or one that followed bad data.
    bool reuse = R.continuation < 0;
    for (;;) {
        IHPSW = kNoHelp;
        bool reused = reuse;
        reuse = false;
        if (reused) {
            R.continuation = 0;
            L.NCOL = 1;  // the line is tried from its first column
        } else {
            KZINT();
            if (INTRCM.go_on <= 0) interrupt();
            KZRED();
            R.continuation = 0;
            if (input_has_ended()) {
                D.NMCMD = 0;
                return;
            }
        }
        KZINT();
        if (INTRCM.go_on < 0) {
            interrupt();
            continue;
        }
        // A line that began a command is read as one whatever came before it;
        // a reused line of data (its bad data reported) is not decoded again.
        const bool tried_again = reused && !line_begins_command();

        // Outside a run a command that needs one is refused with a warning
        // and the next line is read.
        auto refused_outside_run = [&](int n) {
            if (R.run_switch == 0 || CMDCM.ik(n) < 0) return false;
            PALER(0);
            rt::checked::write_formatted(L.MOUT, "(' ...A RUN WAS NOT STARTED')", {});
            D.NCDSV = D.NMCMD;
            return true;
        };

        // The invalid command: reported unless the line was tried again.
        auto invalid = [&](bool sequence_error) {
            if (tried_again) return;
            PALHD(0, 1);
            write_line_to_report();
            PALER(1);
            rt::checked::write_formatted(L.MOUT, "(2X,'INVALID COMMAND')", {});
            if (!sequence_error) D.NCDSV = 0;
        };

        D.NMCMD = 0;
        std::int16_t nchar = 0;
        KZCOC(nchar);
        if (nchar == 0) {  // an empty line, a comment or a separator
            KZLST();
            R.continuation = 0;
            continue;
        }
        // A command whose data were to come on this line gets a command: it
        // is reported, and the line is read as the command it is.
        if (R.data_due > 0) {
            if (line_begins_command()) report_data_missing(R.data_due);
            R.data_due = 0;
        }
        int first = L.NCOL;
        int jstart = 0, last = first;
        if (is_letter(line(first)) || line(first) == CHARCM(kChSlash)) {
            jstart = first;
            while (last < L.LCOL && in_word_part(line(last + 1))) ++last;
        }

        if (jstart == 0) {
            if (first != 1 || (R.run_switch == 0 && R.KALPH > 0)) {
                if (tried_again) continue;
                // Data for the previous command.
                D.NMCMD = D.NCDSV;
                if (D.NCDSV == cmd::kSurfaceStation) D.NCDSV = -cmd::kSurfaceStation;
                KZLST();
                R.continuation = 0;
                if (D.NMCMD <= 0 || refused_outside_run(D.NMCMD)) continue;
                return;
            }
            // A command by number.
            if (!command_by_number(1)) {
                invalid(false);
                continue;
            }
        } else {
            std::int16_t jcol = static_cast<std::int16_t>(jstart);
            CHLP1(IHPSW, jcol, nchar);
            if (IHPSW == kHelpAlone) {
                D.NMCMD = 0;
                return;
            }
            int start = IHPSW == kHelpCommand ? jcol : jstart;
            int best = 0;
            FirstWords first_words;
            Candidates named;
            if (IHPSW == kHelpCommand && is_digit(line(jcol))) {
                // HELP and a number: the page of that command.
                if (!command_by_number(jcol)) {
                    invalid(false);
                    continue;
                }
                best = -1;  // no words to match
            } else {
                candidates(start, last, first_words, named);
            }
            for (const int n : named) {
                int after = 0;
                int s = score(n, start, last, after, first_words);
                if (s == 0) continue;
                if (s > best) {
                    best = s;
                    D.NMCMD = static_cast<std::int16_t>(n);
                    L.NCOL = static_cast<std::int16_t>(after);
                } else if (s == best) {
                    D.NMCMD = 0;
                }
            }
            if (D.NMCMD == 0) {
                if (IHPSW == kHelpCommand) {
                    // Help on an ambiguous command lists its candidates: the
                    // commands that share the best score, or, when no
                    // command's words were all given, every command whose
                    // words begin with the typed ones.
                    IHPSW = kHelpCandidates;
                    const bool begins = best == 0;
                    for (const int n : named) {
                        int after = 0;
                        const int s = score(n, start, last, after, first_words, begins);
                        if (s == 0 || (!begins && s != best)) continue;
                        PALHD(0, 1);
                        std::vector<std::int16_t> text = command_text(n);
                        if (text.size() > 76) text.resize(76);
                        rt::checked::write_formatted(L.MOUT, "(1X,'??? ',76A1)", {rt::Item::words(text)});
                    }
                }
                invalid(false);
                continue;
            }
        }

        int n = D.NMCMD;
        if (L.listing_switch == 0) expand(n);

        bool help = IHPSW == kHelpCommand;
        if (R.run_switch != 0) {
            R.KALPH = static_cast<std::int16_t>(jstart);
            if (help) {
                D.NCDSV = D.NMCMD;  // help is never refused by the run rules
            } else if (refused_outside_run(n)) {
                continue;
            }
        } else if (CMDCM.ik(n) >= 0) {
            if (n >= cmd::kElevation && n <= cmd::kCurveLength) {
                if (D.NCDSV != cmd::kPoint && !help) {
                    invalid(true);
                    continue;
                }
            } else if (n == cmd::kLanes) {
                if (D.NCDSV != cmd::kTemplateStation && D.NCDSV != cmd::kLanes && !help) {
                    invalid(true);
                    continue;
                }
                D.NCDSV = D.NMCMD;
            } else {
                D.NCDSV = D.NMCMD;
            }
        }
        if (L.LCOL >= L.NCOL) KZLST();
        R.continuation = 0;
        return;
    }
}

void index_commands() {
    auto& index = CMDCM.by_first_character;
    index.clear();
    for (int n = 1; n <= CMDCM.NCMD; ++n) {
        if (!has_words(n)) continue;
        const std::int16_t position = CMDCM.jk(first_word(n));
        index.push_back({CMDCM.k(position), position, static_cast<std::int16_t>(n)});
    }
    std::sort(index.begin(), index.end(), [](const CMDCM::FirstWord& a, const CMDCM::FirstWord& b) {
        return std::tie(a.character, a.position, a.command) < std::tie(b.character, b.position, b.command);
    });
}

void report_data_missing(int N) {
    std::vector<std::int16_t> words = command_text(N);
    if (words.size() > 60) words.resize(60);
    PALER(1);
    rt::checked::write_formatted(LINECM.MOUT, "(2X,'DATA MISSING FOR ',60A1)", {rt::Item::words(words)});
}

void KZCMG(std::int16_t& IHPSW) {
    trace("(' =KZCMG ENTRY= KALPH=',I3)", {RUNCM.KALPH});
    read_next_command(IHPSW);
    trace("(' =KZCMG EXIT= NMCMD=',I4)", {DATACM.NMCMD});
}

void CHLP1(std::int16_t& IHPSW, std::int16_t& JCOL, std::int16_t& NCHAR) {
    IHPSW = kNoHelp;
    auto& L = LINECM;
    const char* help = "HELP";
    auto is = [&](std::int16_t c, char letter) { return chars_match(c, CHARCM(kChA + (letter - 'A'))); };
    int col = JCOL;
    if (!is(line(col), 'H')) return;
    int matched = 1, next = 1;  // characters taken; the next letter of HELP that may match
    // The help word ends at a blank or a "/", as every typed word does.
    for (++col; col <= L.LCOL && !word_separator(line(col)); ++col) {
        if (matched == 4) return;  // a fifth character
        while (next < 4 && !is(line(col), help[next])) ++next;
        if (next == 4) return;
        ++next;
        ++matched;
    }
    while (col <= L.LCOL && word_separator(line(col))) ++col;
    L.NCOL = static_cast<std::int16_t>(col);
    KZCOC(NCHAR);
    if (NCHAR == 0) {
        IHPSW = kHelpAlone;
    } else {
        IHPSW = kHelpCommand;
        JCOL = L.NCOL;
    }
}

void CHLP2(std::int16_t& NXT, std::int16_t& IHPSW) {
    if (IHPSW != kHelpAlone && IHPSW != kHelpCommand) return;
    int number = IHPSW == kHelpAlone ? 0 : DATACM.NMCMD;
    std::string name = "\\PALVHLP\\HELP." + std::to_string(number);
    auto words = packed_name(name);
    std::int16_t unit = -1, ier = 0;
    PALVC(2, words, static_cast<std::int16_t>(name.size()), unit, 0, ier);
    if (ier != 0) {
        rt::checked::write_formatted(LINECM.IDSPL, "(' ER...NO HELP FOR THIS COMMAND')", {});
    } else {
        note_input(unit);
        static const std::array<std::int16_t, 2> nul_characters = {0, 0};
        std::array<std::int16_t, 80> text;
        for (int shown = 0;; ++shown) {
            text.fill(blank());
            if (rt::read_formatted(unit, "(80A1)", {rt::InItem::words(text)}) != rt::IOS_OK) break;
            if (shown > 0 && shown % kHelpPageLines == 0) {
                rt::checked::write_formatted(LINECM.IDSPL,
                                             "(24X,A1,'press CR/NL to continue (or A CR/NL to abort).....',A1)",
                                             {rt::Item::words(std::span(nul_characters).first(1)),
                                              rt::Item::words(std::span(nul_characters).last(1))});
                std::array<std::int16_t, 1> answer = {blank()};
                int status = rt::read_formatted(LINECM.keyboard, "(A1)", {rt::InItem::words(answer)});
                if (status != rt::IOS_OK || chars_match(answer[0], CHARCM(kChA))) break;
            }
            rt::checked::write_formatted(LINECM.IDSPL, "(80A1)", {rt::Item::words(text)});
        }
        PALVC(4, {}, 0, unit, 0, ier);
    }
    NXT = -1;
}

void PALKY(std::int16_t& NXT, std::int16_t& IHPSW) {
    NXT = 1;
    if (IHPSW == kHelpAlone || IHPSW == kHelpCommand) return;
    auto& D = DATACM;
    int n = D.NMCMD;
    if (n == cmd::kDefine || n < 1 || n > CMDCM.NCMD) return;
    for (int j = 1; j <= 3; ++j) {
        int w = CMDCM.ky(j, n);
        D.rdata(4 * j - 3) = w / 1000;
        D.rdata(4 * j - 2) = (w / 100) % 10;
        D.rdata(4 * j - 1) = (w / 10) % 10;
        D.rdata(4 * j) = w % 10;
    }
    if (n >= cmd::kLocateAzimuth && n <= cmd::kLocateDeflection && RUNCM.distance_first > 0) {
        // The distance key is put in front of the direction key.
        int at = n <= cmd::kLocateBearing ? 3 : 4;
        D.rdata(at + 1) = D.rdata(at);
        D.rdata(at) = 1;
    }
    D.ND = 0;
    LINECM.scan_state = 1;  // no decoder has reported on this command's data yet
    JOBCM.last_working_entry = JOBCM.last_stored_entry;
    std::int16_t nchar = 0;
    KZCOC(nchar);
    if (nchar != 0) {
        NXT = 0;
    } else {
        int key = static_cast<int>(D.rdata(1));
        if (key >= 1 && key <= 8) {
            NXT = -1;
            RUNCM.data_due = D.NMCMD;
        }
    }
}

void PALGC(std::int16_t& NXT, std::int16_t& IHPSW) {
    KZCMG(IHPSW);
    LINECM.data_column = LINECM.NCOL;  // the start of a run takes its heading from here
    if (input_has_ended()) {
        NXT = -1;
        return;
    }
    PALKY(NXT, IHPSW);
}

}  // namespace palvik
