#include "digit/tablet/comm.h"

#include <algorithm>

#include "runtime/serial.h"
#include "runtime/stop.h"
#include "services/screen.h"

namespace tablet {

namespace {

// One byte, however long the tablet takes to send it.
std::int16_t take_byte() {
    // Waiting on a port that is not started would never end.
    if (!rt::serial_started()) rt::stop("***ERROR*** the tablet's serial port is read before it is started", false);
    std::int16_t byte = 0, status = 1;
    while (status != 0) rt::RSGETC(byte, status);
    return byte;
}

}  // namespace

void CMMNIT(std::int16_t /*port*/, std::int16_t baud_index, std::int16_t parity_index, std::int16_t stop_index,
            std::int16_t length_index, bool& failed) {
    failed = true;
    if (!rt::valid_settings({baud_index, parity_index, stop_index, length_index})) return;
    rt::RS232(baud_index, parity_index, stop_index, length_index);
    failed = false;
}

void CMMIN(std::int16_t /*port*/, std::string& text, std::int16_t terminators, std::int16_t& length) {
    length = 0;
    std::fill(text.begin(), text.end(), ' ');
    for (std::size_t position = 1; position <= text.size(); ++position) {
        const std::int16_t byte = take_byte();
        if (byte == 13 || byte == 10) {
            if (terminators == 2) take_byte();
            return;
        }
        text[position - 1] = static_cast<char>(byte);
        length = static_cast<std::int16_t>(position);
    }
}

void CMMBIN(std::int16_t /*port*/, std::span<std::int16_t> bytes, std::int16_t count) {
    const std::size_t n = std::min(bytes.size(), static_cast<std::size_t>(std::max<std::int16_t>(count, 0)));
    for (std::size_t i = 0; i < n; ++i) bytes[i] = take_byte();
}

void CMMOUT(std::int16_t /*port*/, std::string_view text) {
    // A tablet whose lines never come up (a cable without them) would keep
    // the screen still for ever: after a few seconds of tries it says why.
    int tries = 0;
    bool notice_shown = false;
    for (const char c : text) {
        std::int16_t status = 1;
        for (;;) {
            rt::RSPUTC(static_cast<std::int16_t>(static_cast<unsigned char>(c)), status);
            if (status == 0) break;
            if (++tries == kLinesNoticeTries) {
                svc::SCRIBE(kLinesNoticeLine, 10, kLinesNotice, 1);
                svc::DMPBUF();
                notice_shown = true;
            }
        }
    }
    if (notice_shown) {
        svc::CLRFT(kLinesNoticeLine, kLinesNoticeLine);
        svc::DMPBUF();
    }
}

void CMMTRM(std::int16_t /*port*/) { rt::RSREST(); }

}  // namespace tablet
