// Reading definition cards: keywords, tokens, numbers, and the marking of a
// faulty card in the listing and on the message unit.
#include "services/cards.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "runtime/checked.h"
#include "runtime/fixtext.h"
#include "runtime/units.h"
#include "services/fileopen.h"
#include "services/messages.h"
#include "services/screen.h"
#include "services/strings.h"

namespace svc {

namespace {

// The class characters, by role.
char blank() { return VOCBCM.classes[0]; }
char tab() { return VOCBCM.classes[1]; }
char comment() { return VOCBCM.classes[2]; }
char plus() { return VOCBCM.classes[3]; }
char minus() { return VOCBCM.classes[4]; }
char zero() { return VOCBCM.classes[5]; }
char nine() { return VOCBCM.classes[6]; }
char point() { return VOCBCM.classes[7]; }
char marker() { return VOCBCM.classes[8]; }
char comma() { return VOCBCM.classes[9]; }

// The last column a reader looks at: the line's length, at most 80.
int last_column(std::string_view line) { return static_cast<int>(std::min(line.size(), kCardWidth)); }

// Character at column p (from 1); a blank beyond the line.
char at(std::string_view line, int p) {
    return p >= 1 && p <= static_cast<int>(line.size()) ? line[static_cast<std::size_t>(p - 1)] : ' ';
}

bool is_space(char c) { return c == blank() || c == tab(); }
bool ends_token(char c) { return is_space(c) || c == comment() || c == comma(); }

// The first column from p on that is not a blank or TAB.
int skip_spaces(std::string_view line, int p) {
    const int last = last_column(line);
    while (p <= last && is_space(at(line, p))) ++p;
    return p;
}

// The last column of the token that begins at p.
int token_end(std::string_view line, int p) {
    const int last = last_column(line);
    while (p < last && !ends_token(at(line, p + 1))) ++p;
    return p;
}

// After a value: the blanks and the one comma that separate it from the next.
int past_separator(std::string_view line, int p) {
    const int q = skip_spaces(line, p);
    return q <= last_column(line) && at(line, q) == comma() ? q + 1 : p;
}

void write_text(std::int16_t unit, std::string_view text) { rt::checked::write_formatted(unit, "(1X,A)", {text}); }

// The keyword search that GETNAM and GTNAME share; false when no word fits.
bool match_keyword(std::string_view line, std::int16_t& start, std::int16_t& end, std::int16_t& slot,
                   bool& no_keyword) {
    no_keyword = true;
    const int p = skip_spaces(line, start);
    if (p > last_column(line) || at(line, p) == comment()) return true;
    no_keyword = false;
    start = static_cast<std::int16_t>(p);
    for (int k = 1; k <= word_count(); ++k) {
        const std::string_view word = loaded_word(k);
        if (word.empty() || p - 1 + static_cast<int>(word.size()) > last_column(line)) continue;
        if (line.substr(static_cast<std::size_t>(p - 1), word.size()) == word) {
            slot = static_cast<std::int16_t>(k);
            end = static_cast<std::int16_t>(p - 1 + static_cast<int>(word.size()));
            return true;
        }
    }
    return false;
}

enum class CardForm { AsItStands, UpperCased };

void read_card(CardForm form, std::int16_t& keyword, std::int16_t& count, std::span<float> values,
               std::int16_t maximum, bool& error) {
    const std::size_t cleared = std::min(values.size(), static_cast<std::size_t>(std::max<std::int16_t>(maximum, 0)));
    const bool upper = form == CardForm::UpperCased;
    for (;;) {
        error = false;
        keyword = 0;
        count = 0;
        std::fill_n(values.begin(), cleared, 0.0f);
        PARSCM.at_end = false;

        std::string line;  // the whole line, so that a card too long is seen
        bool end = false;
        AREAD(PARSCM.input_unit, line, end);
        if (end) {
            // The definition files' last word is their end keyword.
            keyword = static_cast<std::int16_t>(word_count());
            PARSCM.at_end = true;
            return;
        }
        if (PARSCM.echo) {
            if (PARSCM.lines_used > PARSCM.lines_per_page) PGHEAD();
            write_text(PARSCM.listing_unit, rt::fixtext::trim(line));
            ++PARSCM.lines_used;
        }
        // A card longer than its record is refused, never cut: the marker
        // stands in the first column past the record.
        if (rt::fixtext::trim(line).size() > kCardWidth &&
            line.find(comment()) >= kCardWidth) {  // beyond a comment nothing is read
            if (upper) {
                MRKERR(kLongCardMessage, kCardWidth + 1, kCardWidth + 1, line);
            } else {
                rt::checked::write_formatted(TERMCM.screen_unit,
                                             "(1X,'***ERROR*** line longer than 80 columns in term ctrl file')", {});
            }
            error = true;
            return;
        }
        line = rt::fixtext::fit(line, kCardWidth);
        if (upper) CVCASE(line, line);

        std::int16_t start = 1, word_end = 0, slot = 0;
        bool no_keyword = true, bad = false;
        if (upper) {
            GTNAME(line, start, word_end, slot, no_keyword, bad);
        } else {
            GETNAM(line, start, word_end, slot, no_keyword, bad);
        }
        if (bad) {
            error = true;
            return;
        }
        if (no_keyword) continue;
        keyword = slot;

        // A comma right after the keyword only separates it from the first
        // value; an empty value is a comma after a value or another comma.
        int position = past_separator(line, word_end + 1);
        bool after_value = false;
        for (;;) {
            if (after_value) position = past_separator(line, position);
            std::int16_t token_start = static_cast<std::int16_t>(position), token_last = 0;
            bool none = true;
            NXTOKN(line, token_start, token_last, none);
            if (none) return;
            float value = 0.0f;
            if (upper) {
                ACRKNM(line, token_start, token_last, value, bad);
            } else {
                CRACK(line, token_start, token_last, value, bad);
            }
            if (bad) {
                error = true;
                return;
            }
            if (count >= maximum || static_cast<std::size_t>(count) >= values.size()) {
                // An empty token is marked at its comma.
                if (upper)
                    MRKERR(PARSCM.too_many_values_message, std::min(token_start, token_last), token_last, line);
                error = true;
                return;
            }
            values[static_cast<std::size_t>(count)] = value;
            ++count;
            position = token_last + 1;
            after_value = token_last >= token_start;
        }
    }
}

}  // namespace

void GTLINE(std::int16_t& keyword, std::int16_t& count, std::span<float> values, std::int16_t maximum,
            bool& error) {
    read_card(CardForm::AsItStands, keyword, count, values, maximum, error);
}

void ARDCRD(std::int16_t& keyword, std::int16_t& count, std::span<float> values, std::int16_t maximum,
            bool& error) {
    read_card(CardForm::UpperCased, keyword, count, values, maximum, error);
}

void GETNAM(std::string_view line, std::int16_t& start, std::int16_t& end, std::int16_t& slot, bool& no_keyword,
            bool& error) {
    error = false;
    if (match_keyword(line, start, end, slot, no_keyword)) return;
    error = true;
    rt::checked::write_formatted(TERMCM.screen_unit, "(1X,'***ERROR*** invalid command in term ctrl file')", {});
}

void GTNAME(std::string_view line, std::int16_t& start, std::int16_t& end, std::int16_t& slot, bool& no_keyword,
            bool& error) {
    error = false;
    if (match_keyword(line, start, end, slot, no_keyword)) return;
    error = true;
    end = static_cast<std::int16_t>(token_end(line, start));
    MRKERR(PARSCM.unknown_keyword_message, start, end, line);
}

void NXTOKN(std::string_view line, std::int16_t& start, std::int16_t& end, bool& none) {
    none = true;
    const int last = last_column(line);
    if (start > last) return;
    const int p = skip_spaces(line, std::max<int>(start, 1));
    if (p > last || at(line, p) == comment()) return;
    none = false;
    if (at(line, p) == comma()) {
        // An empty token; the scan goes on after the comma.
        start = static_cast<std::int16_t>(p + 1);
        end = static_cast<std::int16_t>(p);
        return;
    }
    start = static_cast<std::int16_t>(p);
    end = static_cast<std::int16_t>(token_end(line, p));
}

void CRACK(std::string_view line, std::int16_t start, std::int16_t end, float& value, bool& error) {
    value = 0.0f;
    error = false;
    int p = start;
    if (p > end) return;
    bool negative = false;
    if (at(line, p) == plus()) {
        ++p;
    } else if (at(line, p) == minus()) {
        negative = true;
        ++p;
    }
    float result = 0.0f;
    float scale = 1.0f;
    bool fraction = false;
    for (; p <= end; ++p) {
        const char c = at(line, p);
        if (c == point() && !fraction) {
            fraction = true;
        } else if (c >= zero() && c <= nine()) {
            const float digit = static_cast<float>(c - zero());
            if (fraction) {
                scale *= 0.1f;
                result += digit * scale;
            } else {
                result = result * 10.0f + digit;
            }
        } else {
            error = true;
            return;
        }
    }
    // A number too large for the real is a bad value, never infinity.
    if (!std::isfinite(result)) {
        error = true;
        return;
    }
    value = negative && result != 0.0f ? -result : result;
}

void ACRKNM(std::string_view line, std::int16_t start, std::int16_t end, float& value, bool& error) {
    CRACK(line, start, end, value, error);
    if (error) MRKERR(PARSCM.bad_value_message, start, end, line);
}

bool LCRACK(std::string_view text, float& value) {
    value = 0.0f;
    std::int16_t start = 1, end = 0;
    bool none = true;
    NXTOKN(text, start, end, none);
    if (none) return true;
    bool error = false;
    CRACK(text, start, end, value, error);
    return !error;
}

bool sole_number(std::string_view text, float& value) {
    value = 0.0f;
    std::int16_t start = 1, end = 0;
    bool none = true;
    NXTOKN(text, start, end, none);
    if (none) return text.find_first_not_of(" \t") == std::string_view::npos;
    if (end < start) return false;
    bool error = false;
    CRACK(text, start, end, value, error);
    return !error && text.substr(static_cast<std::size_t>(end)).find_first_not_of(" \t") == std::string_view::npos;
}

void MRKERR(std::int16_t message_number, std::int16_t start, std::int16_t end, std::string_view card) {
    const std::string_view text = rt::fixtext::trim(card);
    if (!PARSCM.echo && PARSCM.listing_unit != 0) {
        write_text(PARSCM.listing_unit, text);
        ++PARSCM.lines_used;
    }
    if (PARSCM.message_unit != PARSCM.listing_unit) write_text(PARSCM.message_unit, text);

    const int first = std::max<int>(start, 1);
    // A card too long is marked in the first column past its record.
    const int last = std::min<int>(end, static_cast<int>(std::max(text.size(), kCardWidth + 1)));
    std::string marks(static_cast<std::size_t>(std::max(last, 0)), blank());
    for (int p = first; p <= last; ++p) marks[static_cast<std::size_t>(p - 1)] = marker();

    if (PARSCM.listing_unit != 0) {
        write_text(PARSCM.listing_unit, marks);
        ++PARSCM.lines_used;
        if (PARSCM.lines_used > PARSCM.lines_per_page) PGHEAD();
    }
    if (PARSCM.message_unit != PARSCM.listing_unit) write_text(PARSCM.message_unit, marks);
    ERROR(message_number, "MRKERR", " ", 0.0f, 0);
}

}  // namespace svc
