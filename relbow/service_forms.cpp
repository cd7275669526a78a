/*
 * Adapts shared services to this program by hooking in its own page set-up and heading, starts the
 * terminal and unpacks text from words. The hooks must be selected before TTINIT, whose set-up
 * call goes through the hook table. PRSNIT and PGHEAD share the reader state in PARSCM, which
 * holds the page length, lines used and page number.
 */
#include "relbow/service_forms.h"

#include <algorithm>

#include "services/cards.h"
#include "services/hooks.h"
#include "services/messages.h"
#include "services/parscm.h"
#include "services/screen.h"

namespace relbow {

namespace {

constexpr std::int16_t kDefinitionUnit = 4;
constexpr std::int16_t kKeyboardUnit = 5;
constexpr std::int16_t kScreenUnit = 6;
constexpr std::int16_t kDeviceUnit = 15;
constexpr std::int16_t kLinesPerPage = 60;

}  // namespace

void select_service_forms() {
    svc::hooks.PRSNIT = &PRSNIT;
    svc::hooks.PGHEAD = &PGHEAD;
}

void TTINIT() {
    svc::PRSNIT(kDefinitionUnit, 0, false, kScreenUnit, 0, 0, 0);
    svc::CMNDIN(kScreenUnit, kDefinitionUnit, "SCREEN.CMD");
    svc::OPNTRM(kKeyboardUnit, kScreenUnit, kDeviceUnit, kDefinitionUnit);
    // Comes last because it sends the start sequence held in TERMCM.
    TTBEG();
}

// The sequence is sent as the screen services send every sequence: the
// characters after its index character, up to the pool position that
// character's code gives.
void TTBEG() { svc::send_sequence(svc::TERMCM.start_up); }

void PRSNIT(std::int16_t input_unit, std::int16_t listing_unit, bool echo, std::int16_t message_unit,
            std::int16_t bad_value_message, std::int16_t unknown_keyword_message,
            std::int16_t too_many_values_message) {
    // The shared form is called by its own name; going through svc::PRSNIT would lead back here
    // once the hook is set.
    svc::shared::PRSNIT(input_unit, listing_unit, echo, message_unit, bad_value_message, unknown_keyword_message,
                        too_many_values_message);
    // Must follow the shared set-up, which writes its own page length.
    svc::PARSCM.lines_per_page = kLinesPerPage;
}

void PGHEAD() {
    auto& p = svc::PARSCM;
    if (!p.echo) return;
    svc::write_heading_line(p.listing_unit, p.page_number,
                            "(1H1,1X,A,11X,I2,'-',A,'-',I4,5X,I2,':',I2,':',I2,1X,A,6X,'PAGE',I5,//)");
    p.lines_used = 3;
    // Advanced after printing, so the heading shows the number of the page it opens.
    p.page_number = static_cast<std::int16_t>(p.page_number + 1);
}

void A2STRN(std::span<const std::int16_t> words, int n, std::string& text) {
    std::fill(text.begin(), text.end(), ' ');
    // A negative n becomes 0 before the unsigned cast, which would otherwise make it huge. One
    // word, n = 6 and a text of 4 give min(6, 4, 2) = 2 characters, so 0x4142 yields "AB" and two
    // blanks.
    const std::size_t count = std::min({static_cast<std::size_t>(std::max(n, 0)), text.size(), 2 * words.size()});
    for (std::size_t i = 0; i < count; ++i) {
        const auto w = static_cast<std::uint16_t>(words[i / 2]);
        text[i] = static_cast<char>(i % 2 == 0 ? w >> 8 : w & 0xFF);
    }
}

}  // namespace relbow
