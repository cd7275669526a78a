/*
 * Maps a status number to fixed English wording through a single switch, keeping no state and
 * allocating nothing.
 */
#include "runtime/iostat.h"

namespace rt {

// The result points to a string literal, so it stays valid for the whole run, must not be freed
// and is never null.
const char* iostat_text(int status) {
    switch (status) {
        case IOS_OK: return "done";
        case IOS_END: return "end of file";
        case IOS_BAD_UNIT: return "unit number out of range";
        case IOS_NOT_OPEN: return "unit not open";
        case IOS_ALREADY_OPEN: return "unit already open";
        case IOS_NOT_FOUND: return "file not found";
        case IOS_EXISTS: return "file exists and is read-only";
        case IOS_OPEN_FAILED: return "file cannot be opened";
        case IOS_READ_ERROR: return "read error";
        case IOS_WRITE_ERROR: return "write error";
        case IOS_BAD_FRAME: return "bad record length word";
        case IOS_PAST_END: return "record beyond end of file";
        case IOS_SHORT_RECORD: return "record shorter than asked";
        case IOS_LONG_RECORD: return "record longer than record length";
        case IOS_BAD_LAYOUT: return "bad layout";
        case IOS_LAYOUT_MISMATCH: return "layout does not fit its item";
        case IOS_BAD_VALUE: return "bad input value";
        case IOS_WRONG_ACCESS: return "wrong kind of unit for this operation";
        case IOS_DEVICE: return "device not available";
        case IOS_DELETE_FAILED: return "delete or rename failed";
        case IOS_BAD_RECNO: return "record number below 1";
        case IOS_ROOT_READ_ONLY: return "the DOS root is read-only";
        // The parameter is a plain int, so values outside the enum can arrive: 21 or -2 ends here.
        // A status added to the enum without a case of its own also gets this text.
        default: return "unknown status";
    }
}

}  // namespace rt
