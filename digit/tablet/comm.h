// The tablet layer's way to the serial port: starting and restoring it, a
// line-oriented and a byte-oriented read, and sending a text, over the
// driver of the run-time layer (runtime/serial.h). The port argument is
// accepted and not used: the driver serves COM1.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tablet {

// Starts the port unless an index is out of range (baud 0 to 7, parity 0 to
// 4, stop 0 or 1, length 0 or 1): failed is then true and the port is left
// alone.
void CMMNIT(std::int16_t port, std::int16_t baud_index, std::int16_t parity_index, std::int16_t stop_index,
            std::int16_t length_index, bool& failed);

// Reads a text record ended by a carriage return or a line feed into the
// text, whose length is the most it takes (the text is blank-filled first).
// With two terminators the byte after the first is taken too, whatever it
// is. A record longer than the text returns when the text is full, leaving
// the rest for the next call. Waits as long as the tablet is silent.
void CMMIN(std::int16_t port, std::string& text, std::int16_t terminators, std::int16_t& length);

// Reads count bytes (each 0 to 255) into the first count entries.
void CMMBIN(std::int16_t port, std::span<std::int16_t> bytes, std::int16_t count);

// Sends every character of the text, trying each again until it goes.
// After kLinesNoticeTries tries that did not go (each waits the driver's
// bound, a tenth of a second) the notice stands on the screen until the
// text has gone.
void CMMOUT(std::int16_t port, std::string_view text);
constexpr int kLinesNoticeTries = 30;
constexpr std::int16_t kLinesNoticeLine = 23;
constexpr std::string_view kLinesNotice = "Waiting for the tablet's DSR and CTS lines - Ctrl-Break ends the run";

// Puts the port back as it was before CMMNIT.
void CMMTRM(std::int16_t port);

}  // namespace tablet
