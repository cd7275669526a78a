// I/O status values of the run-time layer: 0 done, -1 end of file, and the
// positive error numbers below. Every unit operation returns one of these;
// programs print them where their reports show a status.
#pragma once

namespace rt {

enum IoStat : int {
    IOS_OK = 0,
    IOS_END = -1,            // end of file (or end of keyboard input)
    IOS_BAD_UNIT = 1,        // unit number outside 0..99
    IOS_NOT_OPEN = 2,        // the unit is not connected
    IOS_ALREADY_OPEN = 3,    // the unit is connected already
    IOS_NOT_FOUND = 4,       // open as old of a file that does not exist
    IOS_EXISTS = 5,          // open as new refused (a read-only file is in the way)
    IOS_OPEN_FAILED = 6,     // the system refused to open or create the file
    IOS_READ_ERROR = 7,      // the system reported a read error
    IOS_WRITE_ERROR = 8,     // the system reported a write error
    IOS_BAD_FRAME = 9,       // binary record: length words missing or disagreeing
    IOS_PAST_END = 10,       // direct access: record beyond the end of the file
    IOS_SHORT_RECORD = 11,   // a read asked for more data than the record holds
    IOS_LONG_RECORD = 12,    // a write gave more data than the record length
    IOS_BAD_LAYOUT = 13,     // the layout text cannot be parsed
    IOS_LAYOUT_MISMATCH = 14,// a descriptor does not fit its item (I on a text, ...)
    IOS_BAD_VALUE = 15,      // input text that does not convert to the value asked for
    IOS_WRONG_ACCESS = 16,   // formatted operation on a binary unit, or the reverse
    IOS_DEVICE = 17,         // the device cannot do this (AUX, COMn, reading the printer)
    IOS_DELETE_FAILED = 18,  // delete or rename refused by the system
    IOS_BAD_RECNO = 19,      // direct access record number below 1
    IOS_ROOT_READ_ONLY = 20, // create, overwrite, append, delete or rename in the DOS root
};

// A short English text for a status, for error lines and stop texts.
const char* iostat_text(int status);

}  // namespace rt
