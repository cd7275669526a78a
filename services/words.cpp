// The card reader's set-up and the loading of command-word files.
#include <algorithm>
#include <array>

#include "runtime/checked.h"
#include "runtime/fixtext.h"
#include "runtime/stop.h"
#include "runtime/units.h"
#include "services/cards.h"
#include "services/fileopen.h"
#include "services/hooks.h"
#include "services/strings.h"

namespace svc {

// The variable has the same name as its type, so the type needs the word struct here.
// VOCBCM::blank_pool() still finds the type, because only types and namespaces are looked up
// before the two colons.
struct VOCBCM VOCBCM;

void PRSNIT(std::int16_t input_unit, std::int16_t listing_unit, bool echo, std::int16_t message_unit,
            std::int16_t bad_value_message, std::int16_t unknown_keyword_message,
            std::int16_t too_many_values_message) {
    // A hook that is set replaces the shared routine entirely. If it wants the usual work done as
    // well, it must call shared::PRSNIT, since svc::PRSNIT would lead back to the hook.
    if (hooks.PRSNIT)
        return hooks.PRSNIT(input_unit, listing_unit, echo, message_unit, bad_value_message,
                            unknown_keyword_message, too_many_values_message);
    shared::PRSNIT(input_unit, listing_unit, echo, message_unit, bad_value_message, unknown_keyword_message,
                   too_many_values_message);
}

void CMNDIN(std::int16_t message_unit, std::int16_t unit, std::string_view name) {
    if (hooks.CMNDIN) return hooks.CMNDIN(message_unit, unit, name);
    shared::CMNDIN(message_unit, unit, name);
}

namespace shared {

// Loaded command words are left alone, so this may run before or after CMNDIN. Both set the
// message unit, and the later call wins.
void PRSNIT(std::int16_t input_unit, std::int16_t listing_unit, bool echo, std::int16_t message_unit,
            std::int16_t bad_value_message, std::int16_t unknown_keyword_message,
            std::int16_t too_many_values_message) {
    VOCBCM.classes = {' ', '\t', '!', '+', '-', '0', '9', '.', '^', ','};
    PARSCM.input_unit = input_unit;
    PARSCM.listing_unit = listing_unit;
    PARSCM.echo = echo;
    PARSCM.message_unit = message_unit;
    PARSCM.bad_value_message = bad_value_message;
    PARSCM.unknown_keyword_message = unknown_keyword_message;
    PARSCM.too_many_values_message = too_many_values_message;
    PARSCM.lines_per_page = 58;
    PARSCM.lines_used = 9000;
    PARSCM.page_number = 1;
    PARSCM.at_end = false;
}

void CMNDIN(std::int16_t message_unit, std::int16_t unit, std::string_view name) {
    PARSCM.message_unit = message_unit;
    // A file that does not open and one with too many words or characters both come back as false
    // and get the same message, which has to be written before the stop.
    if (!load_command_words(unit, name)) {
        command_file_error(message_unit, name);
        rt::stop(0, false);
    }
}

}  // namespace shared

// Words lie end to end in the pool, and word k runs from start[k-1] up to start[k], counted from
// 1. The lines "GO", "" and "STOP" give the starts 1, 3, 3, 7 and a word_count_plus_1 of 4.
bool load_command_words(std::int16_t unit, std::string_view name) {
    bool failed = false;
    TXOPEN(unit, name, false, false, failed);
    if (failed) return false;

    // Built aside and taken over only when the whole file fits.
    std::array<char, kWordPoolSize> pool = VOCBCM::blank_pool();
    std::array<std::int16_t, kMaxWords + 1> start{};
    int words = 0;
    int position = 1;       // the next free pool position
    int empty_waiting = 0;  // empty lines not yet known to lie before a word
    bool fits = true;
    for (;;) {
        std::string line(kCommandWordWidth, ' ');
        bool end = false;
        AREAD(unit, line, end);
        if (end) break;
        const int length = ENDSTR(line);
        if (length == 0) {
            ++empty_waiting;
            continue;
        }
        // Empty lines between words keep their slots; trailing ones are dropped.
        if (words + empty_waiting + 1 > kMaxWords || position - 1 + length > kWordPoolSize) {
            // Waiting empty lines count against the word limit too, as this word would give them
            // slots. A word may still end exactly on the pool's last place.
            fits = false;
            break;
        }
        // An empty slot gets the same start as the word after it, which makes its length 0 and
        // keeps the later words' numbers.
        for (; empty_waiting > 0; --empty_waiting) start[words++] = static_cast<std::int16_t>(position);
        start[words++] = static_cast<std::int16_t>(position);
        std::copy_n(line.begin(), length, pool.begin() + (position - 1));
        position += length;
    }
    // Closing comes before the fit is judged, so the unit is released on both paths.
    FLCLOS(unit, name, false, failed);
    if (!fits) return false;

    // This closing entry gives the last word its end. A file without words still loads, with
    // start[0] at 1 and a count of 0.
    start[words] = static_cast<std::int16_t>(position);
    VOCBCM.pool = pool;
    PARSCM.word_start = start;
    PARSCM.word_count_plus_1 = static_cast<std::int16_t>(words + 1);
    return true;
}

void command_file_error(std::int16_t message_unit, std::string_view name) {
    rt::checked::write_formatted(
        message_unit, "(1X,'***ERROR*** could not open command file ',A,/,1X,'**ERROR DETECTED** by CMNDIN')",
        {rt::fixtext::trim(name)});
}

int word_count() { return PARSCM.word_count_plus_1 - 1; }

// An empty view means either a number out of range or an empty slot. The view points into the
// pool, so the next successful load changes the text under it.
std::string_view loaded_word(int k) {
    if (k < 1 || k > word_count()) return {};
    const int first = PARSCM.word_start[k - 1];
    const int next = PARSCM.word_start[k];
    if (first < 1 || next < first || next - 1 > kWordPoolSize) return {};
    return std::string_view(VOCBCM.pool.data() + (first - 1), static_cast<std::size_t>(next - first));
}

}  // namespace svc
