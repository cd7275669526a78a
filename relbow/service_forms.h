// RELBOW's own forms of shared services: its terminal start (TTINIT, TTBEG),
// the card reader's set-up with 60 lines a page (PRSNIT), a one-line page
// heading (PGHEAD) and its text unpacking (A2STRN). select_service_forms
// puts PRSNIT and PGHEAD into the services' hook table, so that they replace
// the shared forms throughout the program, also where other services call
// them (the card reader calls the page heading).
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace relbow {

void select_service_forms();

// The card reader set up for the terminal definition (input unit 4, no
// listing, echo off, messages to the screen, no message numbers), the words
// of "SCREEN.CMD", the terminal definition, then the start sequence.
void TTINIT();
// Sends the terminal definition's start sequence to the screen buffer, when
// it has one.
void TTBEG();

// As the shared set-up, with 60 lines a page.
void PRSNIT(std::int16_t input_unit, std::int16_t listing_unit, bool echo, std::int16_t message_unit,
            std::int16_t bad_value_message, std::int16_t unknown_keyword_message,
            std::int16_t too_many_values_message);
// Nothing while the echo is off; else one heading line (its first character
// the page-start control "1") and an empty line; 3 lines used, next page.
void PGHEAD();

// The text blanked, then n characters (at most the text's length) taken two
// per word, the first of each pair from the high byte.
void A2STRN(std::span<const std::int16_t> words, int n, std::string& text);

}  // namespace relbow
