// The terminal definition: its lines are cards of the vocabulary of
// "SCREEN.CMD", read with the card reader; the control sequences go into the
// sequence pool.
#include <algorithm>
#include <array>
#include <cmath>

#include "runtime/checked.h"
#include "runtime/stop.h"
#include "runtime/units.h"
#include "services/cards.h"
#include "services/fileopen.h"
#include "services/parscm.h"
#include "services/screen.h"

namespace svc {

namespace {

// The slot field of a sequence keyword; nullptr for the other keywords.
std::int16_t* sequence_slot(std::int16_t keyword) {
    switch (keyword) {
    case kTermHome: return &TERMCM.home;
    case kTermClear: return &TERMCM.clear;
    case kTermClearToEnd: return &TERMCM.clear_to_end;
    case kTermBackspace: return &TERMCM.backspace;
    case kTermCarriageReturn: return &TERMCM.carriage_return;
    case kTermLineFeed: return &TERMCM.line_feed;
    case kTermBlinkOn: return &TERMCM.blink_on;
    case kTermBlinkOff: return &TERMCM.blink_off;
    case kTermHighlightOn: return &TERMCM.highlight_on;
    case kTermHighlightOff: return &TERMCM.highlight_off;
    case kTermStartUp: return &TERMCM.start_up;
    case kTermReset: return &TERMCM.reset;
    case kTermReverseOn: return &TERMCM.reverse_on;
    case kTermReverseOff: return &TERMCM.reverse_off;
    case kTermUnderlineOn: return &TERMCM.underline_on;
    case kTermUnderlineOff: return &TERMCM.underline_off;
    default: return nullptr;
    }
}

}  // namespace

void SETCHN(std::int16_t keyboard_unit, std::int16_t screen_unit, std::int16_t device_unit,
            std::int16_t command_unit) {
    TERMCM.keyboard_unit = keyboard_unit;
    TERMCM.screen_unit = screen_unit;
    TERMCM.device_unit = device_unit;
    TERMCM.command_unit = command_unit;
}

void OPNTRM(std::int16_t /*keyboard_unit*/, std::int16_t /*screen_unit*/, std::int16_t /*device_unit*/,
            std::int16_t definition_unit) {
    bool failed = false;
    TXOPEN(definition_unit, "TERMINAL", false, false, failed);
    if (failed) return;
    TRMDEF();
    FLCLOS(definition_unit, "TERMINAL", false, failed);
}

void CMDSTF(std::span<const float> values, std::int16_t count, bool& error) {
    const std::size_t n = std::min(values.size(), static_cast<std::size_t>(std::max<std::int16_t>(count, 0)));
    for (std::size_t i = 0; i < n; ++i) {
        // A code is rounded; one typed below 0 or rounding above 255 has no character.
        const float code = std::trunc(values[i] + 0.5f);
        if (!(values[i] >= 0.0f && code <= 255.0f) || TSEQCM.used >= kSequencePoolSize) {
            error = true;
            return;
        }
        ++TSEQCM.used;
        TSEQCM.pool[TSEQCM.used - 1] = static_cast<char>(static_cast<unsigned char>(code));
    }
}

void GTCMND(std::int16_t& slot, std::int16_t& keyword, std::int16_t& count, std::span<float> values,
            bool& error) {
    if (TSEQCM.used >= kSequencePoolSize) {
        // No room even for the index character: the sequence is refused and
        // the rest of its continuation cards are passed over.
        error = true;
    } else {
        ++TSEQCM.used;
        slot = TSEQCM.used;
    }
    const std::int16_t index = error ? std::int16_t{0} : slot;
    CMDSTF(values, count, error);
    for (;;) {
        bool bad = false;
        GTLINE(keyword, count, values, static_cast<std::int16_t>(values.size()), bad);
        if (bad) {
            error = true;
            keyword = 0;   // a rejected card stops the sequence and is not dispatched
            break;
        }
        if (PARSCM.at_end || keyword != kTermContinuation) break;
        if (!error) CMDSTF(values, count, error);
    }
    if (index != 0) TSEQCM.pool[index - 1] = static_cast<char>(static_cast<unsigned char>(TSEQCM.used));
}

void TRMDEF() {
    TSEQCM = {};   // the bell, the blank, a blank pool, nothing used
    bool error = false;
    std::array<float, kTermMaxValues> values{};
    std::int16_t keyword = 0;
    std::int16_t count = 0;
    bool in_hand = false;   // a card handed back by a sequence, to dispatch without reading
    for (;;) {
        if (!in_hand) {
            bool bad = false;
            GTLINE(keyword, count, values, kTermMaxValues, bad);
            if (bad) {
                error = true;
                continue;
            }
        }
        in_hand = false;
        if (PARSCM.at_end || keyword == kTermEnd) break;
        if (keyword == 0) continue;   // a rejected card handed back by a sequence
        if (std::int16_t* slot = sequence_slot(keyword)) {
            bool bad = false;
            GTCMND(*slot, keyword, count, values, bad);
            if (bad) error = true;
            in_hand = true;
            continue;
        }
        if (keyword == kTermLinesPerAnswer) {
            // The cursor moves down this many lines on a screen of 24: a
            // value outside 0 to 23, or none, is a faulty definition.
            std::array<std::int16_t, 1> rounded{};
            TOINTG(std::span<const float>(values.data(), 1), 1, rounded);
            if (count < 1 || rounded[0] < 0 || rounded[0] > kScreenLines - 1) {
                error = true;
            } else {
                TERMCM.lines_per_answer = rounded[0];
            }
        } else if (keyword == kTermContinuation) {
            rt::checked::write_formatted(TERMCM.screen_unit,
                                         "(1X,'***ERROR*** Free continuation line in TERMINAL',' DEF file')", {});
            error = true;
        } else if (keyword == kTermMode2 || keyword == kTermMode3) {
            TERMCM.mode = keyword;
        } else {
            TERMCM.mode = 1;   // mode 1, and any slot outside the vocabulary's meanings
        }
    }
    if (error) {
        rt::checked::write_formatted(
            TERMCM.screen_unit, "(1X,'***ERROR*** Errors in TERMINAL DEF file',/,1X,'error detected in TRMDEF')", {});
        rt::stop("***SEVERE ERROR*** abnormal termination", false);
    }
    if (TERMCM.home == 0) TERMCM.mode = 3;
}

}  // namespace svc
