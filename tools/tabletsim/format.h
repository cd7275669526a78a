// The simulator's own reading of a tablet definition file, and the reports
// it makes from it: the tablet's side of the line, written apart from the
// program's reader so that a test finds the faults of either.
//
// The keywords are those of the word files "DIGDEF.CMD", "DIGASC.CMD" and
// "DIGBIN.CMD" (a keyword is known by its line number there); a card is a
// keyword and numbers, in any case, "!" starting a comment.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace tabletsim {

struct TabletFormat {
    // Line settings.
    int baud = 0;
    int parity = 0;          // 0 none, 1 odd, 2 even, 3 mark, 4 space
    int stop_bits = 0;
    int bits = 0;
    std::string initialisation, termination;
    bool text = true;
    int record_length = 0;
    // Text reports: columns from 1.
    int x_first = 0, x_last = 0, y_first = 0, y_last = 0, button_first = 0, button_last = 0;
    int terminators = 1;
    std::map<int, std::string> button_texts;   // button number -> its text
    // Binary reports: bytes from 1, bits from 0.
    struct Piece {
        int byte = 0, first = 0, last = 0, shift = 0;
    };
    int header_first = 0, header_last = -1;
    std::vector<Piece> x_pieces, y_pieces;
    int x_sign_byte = 0, x_sign_bit = 0, y_sign_byte = 0, y_sign_bit = 0;
    Piece button;
    std::map<int, int> button_codes;           // button number -> its code
};

// Reads the definition; the word files are taken from `words_folder`.
// False with a reason when the file does not read as a definition.
bool read_format(const std::string& path, const std::string& words_folder, TabletFormat& format, std::string& error);

// One report of the tablet: the puck at (x, y) counts with the button
// pressed. Throws when the tablet could not report it (a value that does not
// fit its field, a button it does not have).
std::string report(const TabletFormat& format, long x, long y, int button);

// A report cut short by one character or byte.
std::string short_report(const TabletFormat& format, long x, long y, int button);

}  // namespace tabletsim
