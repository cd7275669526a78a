// EARTH's own forms of five shared services (command-word loading, opening
// the message file, printing a numbered message, the banner and the page
// heading) and its small switches. select_service_forms puts the five into
// the services' hook table, so that they replace the shared forms throughout
// the program, also where other services call them (the card reader calls
// the page heading and the message routine).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace earth {

constexpr std::size_t kNoticeWidth = 70;

// The notice line under the banner's title and each page heading.
struct NOTCCM {
    std::string text = std::string(kNoticeWidth, ' ');
    std::int16_t length = 0;   // position of the last non-blank character
};
extern struct NOTCCM NOTCCM;

// Stores EARTH's forms in the services' hook table.
void select_service_forms();

// A command-word file that cannot be opened stops the run "ABNORMALLY".
void CMNDIN(std::int16_t message_unit, std::int16_t unit, std::string_view name);
// A message file that cannot be opened is reported and the run goes on.
void OPNERR(std::int16_t unit, std::string_view name, std::int16_t first_unit, std::int16_t second_unit);
// Without the message file every message is "message not available"; a
// severe message stops the run "ABNORMALLY".
void ERROR(std::int16_t number, std::string_view routine, std::string_view text, float real,
           std::int16_t integer);
// The banner shows the notice line as the second line inside its box.
void BANNER(std::int16_t unit, std::string_view title);
// The page heading's second line is the notice line.
void PGHEAD();

// Loads the command words of a pass, which has `slots` of them. A file of
// another number of words is refused as one that cannot be opened is (the
// end of the input would come back as a slot that does not end the pass).
void load_pass_words(std::int16_t message_unit, std::int16_t unit, std::string_view name, int slots);
// The loaded word of a card's slot, as messages name the card.
std::string_view card_word(std::int16_t slot);

void SETNTC(std::string_view text);
// Messages printed (true) or suppressed (false).
void SREPRT(bool print);
// The card reader's echo switch.
void SECHO(bool echo);
// flag := flag or the message service's error-seen flag.
void LORERR(bool& flag);

}  // namespace earth
