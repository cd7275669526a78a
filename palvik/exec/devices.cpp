#include "palvik/exec/devices.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "palvik/core/blocks.h"
#include "palvik/core/chars.h"
#include "palvik/core/command_numbers.h"
#include "palvik/core/conversions.h"
#include "palvik/core/fileserv.h"
#include "palvik/core/reports.h"
#include "palvik/exec/cmdfiles.h"
#include "palvik/vertical/plotsetup.h"
#include "palvik/vertical/templates.h"
#include "runtime/checked.h"
#include "runtime/dosname.h"
#include "runtime/fields.h"
#include "runtime/units.h"

namespace palvik {

namespace {

enum Case : int {
    kEndInput = 1, kRead, kPrinter, kTerminal, kListing, kEchoOn, kEchoOff, kSave, kPlotter, kDelete,
    kTemplate, kSurface,
};
// PALDV tells the file and device commands apart by their distance from END
// OF FILE: the catalogue numbers them in the order of these cases.
static_assert(cmd::kReadFile - cmd::kEndOfFile + 1 == kRead &&
                  cmd::kReportsToPrinter - cmd::kEndOfFile + 1 == kPrinter &&
                  cmd::kReportsToTerminal - cmd::kEndOfFile + 1 == kTerminal &&
                  cmd::kListingFile - cmd::kEndOfFile + 1 == kListing &&
                  cmd::kEchoOn - cmd::kEndOfFile + 1 == kEchoOn && cmd::kEchoOff - cmd::kEndOfFile + 1 == kEchoOff &&
                  cmd::kSaveFile - cmd::kEndOfFile + 1 == kSave && cmd::kPlotFile - cmd::kEndOfFile + 1 == kPlotter &&
                  cmd::kDeleteFile - cmd::kEndOfFile + 1 == kDelete,
              "the file and device commands are numbered in the order of PALDV's cases");

constexpr std::int16_t kPlotterRecord = -720;  // unformatted sequential, 720-byte records
constexpr std::int16_t kSectionRecord = 20;    // template and surface files, direct access
// The ending for a file the session has read: its input is never deleted
// or replaced.
constexpr std::string_view kReadEnding = " HAS BEEN READ";
// The ending for a file that is not to be changed: a read-only file, or one
// of the DOS root.
constexpr std::string_view kReadOnlyEnding = " IS READ-ONLY";

// Whether the name reaches one of the session's work files: the definitions
// file and the copy that an execute runs, deleted and made anew whenever the
// session defines or executes.
bool is_work_name(const std::string& name) {
    return rt::creation_reaches(name, rt::fixtext::unpack2(DEFNCM.name, 8)) ||
           rt::creation_reaches(name, rt::fixtext::unpack2(XEQCM.scratch_name, 8));
}

// The result line: ...FILE "name" and its ending, continued on the next
// line when it does not fit in 34 characters.
void result_line(std::span<const std::int16_t> name, std::string_view ending) {
    file_line("(2X,34A1)", name, ending);
}

void refuse(std::span<const std::int16_t> name, std::string_view ending) {
    PALER(1);
    result_line(name, ending);
}

// What a failed open or create of the file service says, in the words of the
// result line (short enough for its 34 characters with a name of 8).
std::string_view failure_ending(std::int16_t ier, bool creating) {
    if (ier == kNoFreeUnit) return " NO FREE UNIT";
    return creating ? " NOT CREATED" : " NOT OPENED";
}

// Whether a unit other than SKIP is open on the file that NAME names.
bool held_open(const std::string& name, std::int16_t skip) {
    for (int u = 1; u <= rt::kMaxUnit; ++u)
        if (u != skip && rt::is_open(u) && rt::names_unit_file(name, u)) return true;
    return false;
}

// The length of the quoted text that begins at column FIRST (up to the
// closing quote, or the line's end).
int quoted_length(int first) {
    int col = first;
    while (col <= LINECM.LCOL && !is_quote(LINECM.line(col))) ++col;
    return col - first;
}

void close_unit(std::int16_t unit) {
    std::int16_t u = unit, ier = 0;
    if (u >= kFirstFileUnit) PALVC(4, {}, 0, u, 0, ier);
}

// A report unit other than the terminal and the printer: a listing file.
bool is_listing_file(std::int16_t unit) { return unit != LINECM.IDSPL && unit != LINECM.printer; }

// Sends reports to UNIT (a new listing file starts its own pages); a
// listing file they went to is closed.
void report_to(std::int16_t unit, bool fresh = false) {
    std::int16_t previous = LINECM.MOUT;
    set_report_unit(unit, fresh);
    if (previous != unit && is_listing_file(previous)) close_unit(previous);
}

// The new template or surface file's first record.
void start_section_file(SectionFileState& state, std::int16_t unit, const std::array<std::int16_t, 4>& name,
                        std::int16_t length, bool is_template) {
    state.unit = unit;
    state.name = name;
    state.name_length = length;
    state.header[0] = rt::fixtext::word1(is_template ? 'T' : 'S');
    state.header[2] = 0;
    state.header[3] = 0;
    if (is_template) {
        state.header[5] = DATACM.integer(2);
        state.header[6] = DATACM.integer(4);
        state.header[7] = DATACM.integer(6);
    }
    const std::vector<std::uint8_t> record = rt::le::encode(section_header_fields, state);
    rt::checked::write_direct(unit, 1, record);
}

}  // namespace

bool file_name_fits(int FIRST, int LENGTH) {
    constexpr int kNameField = 8;
    if (LENGTH <= kNameField) return true;
    report_at_column(FIRST + kNameField, "(2X,'FILE NAME LONGER THAN 8 CHARACTERS')");
    return false;
}

void PALDV() {
    auto& L = LINECM;
    auto& D = DATACM;
    int K = D.NMCMD - cmd::kEndOfFile + 1;
    if (D.NMCMD == cmd::kTemplateFile) K = kTemplate;
    if (D.NMCMD == cmd::kSurfaceFile) K = kSurface;

    switch (K) {
        case kEndInput:
            if (L.previous_input != L.keyboard) {
                close_unit(L.previous_input);
                L.previous_input = L.keyboard;
            }
            if (L.input_unit != L.keyboard) {
                close_unit(L.input_unit);
                L.input_unit = L.keyboard;
            }
            return;
        case kPrinter: return report_to(L.printer);
        case kTerminal: return report_to(L.IDSPL);
        case kEchoOn:
        case kEchoOff:
            if (RUNCM.run_switch == 0) L.listing_switch = K == kEchoOn ? 0 : 1;
            return;
        case kRead:
        case kListing:
        case kSave:
        case kPlotter:
        case kDelete:
        case kTemplate:
        case kSurface: break;
        default: return;
    }

    // The commands that name a file.
    std::int16_t length = std::clamp<std::int16_t>(D.length1, 0, 8);
    if (length == 0) {
        PALER(1);
        rt::checked::write_formatted(L.MOUT, "(2X,'FILE NAME MISSING FROM FILE COMMAND')", {});
        return;
    }
    if (!file_name_fits(static_cast<int>(D.rdata(1)), quoted_length(static_cast<int>(D.rdata(1))))) return;
    if (K == kPlotter && PLOTCM.scale > 0.0) {
        // The running plot's picture is being written to the plotter file:
        // closing it now would lose the picture and end the run at the next
        // record.
        PALER(0);
        rt::checked::write_formatted(L.MOUT, "(2X,'PLOTTER ALREADY STARTED')", {});
        return;
    }
    const std::string typed = rt::fixtext::unpack2(D.text1, static_cast<std::size_t>(length));
    const bool section = K == kTemplate || K == kSurface;
    SectionFileState* state = K == kTemplate ? static_cast<SectionFileState*>(&TMPCM) : &SRFCM;
    // The name as shown: for template and surface files the packed name
    // itself, otherwise the command line's text from the column of field 1.
    std::vector<std::int16_t> shown(static_cast<std::size_t>(length), blank());
    if (section) {
        shown.resize(2 * D.text1.size());
        UNPAC(D.text1, 1, static_cast<int>(D.text1.size()), shown, 1);
        shown.resize(static_cast<std::size_t>(length));
    } else {
        int col = static_cast<int>(D.rdata(1));
        for (int i = 0; i < length; ++i)
            if (col + i >= 1 && col + i <= 80) shown[static_cast<std::size_t>(i)] = L.line(col + i);
    }

    // Names no file command may take, refused before anything is opened or
    // closed: the session's work files, which a later define or execute
    // deletes and makes anew; files of the DOS root, which is read-only;
    // and a device, which is no file to delete.
    if (is_work_name(typed)) return refuse(shown, " IS A WORK FILE");
    if (K != kRead && rt::names_dos_root(typed)) return refuse(shown, kReadOnlyEnding);
    if (K == kDelete && rt::find_file(typed) == rt::Found::Device) return refuse(shown, " IS A DEVICE");

    if (section && state->unit >= 0) {
        bool same = state->name_length == length &&
                    rt::fixtext::unpack2(state->name, static_cast<std::size_t>(length)) ==
                        rt::fixtext::unpack2(D.text1, static_cast<std::size_t>(length));
        if (same) return refuse(shown, " IS ALREADY OPEN");
        close_unit(state->unit);
        state->unit = -1;
    }

    // The existence test: an open of the file as it exists.
    std::int16_t unit = -1, ier = 0;
    PALVC(section ? 1 : 7, D.text1, length, unit, section ? kSectionRecord : 0, ier);
    const bool exists = ier == 0;
    if (!exists && ier != kNotFound) return refuse(shown, failure_ending(ier, false));

    if (K == kRead) {
        if (!exists) return refuse(shown, " DOES NOT EXIST");
        if (L.previous_input != L.keyboard) {
            close_unit(unit);
            PALER(1);
            rt::checked::write_formatted(L.MOUT, "(2X,'TOO MANY NESTED INPUT FILES')", {});
            return;
        }
        note_input(unit);
        L.previous_input = L.input_unit;
        L.input_unit = unit;
        return;
    }
    if (K == kDelete) {
        if (!exists) return refuse(shown, " DOES NOT EXIST");
        // A file this run holds open (a job file, the listing, save or
        // command file, the log) is never deleted under it.
        if (held_open(rt::unit_name(unit), unit)) {
            close_unit(unit);
            return refuse(shown, " IS ALREADY OPEN");
        }
        if (reaches_input(rt::unit_name(unit))) {
            close_unit(unit);
            return refuse(shown, kReadEnding);
        }
        // What would keep the delete from succeeding is told beforehand, in
        // the result line's words: a file found in the DOS root (through the
        // fallback for bare names) and a read-only file stay as they are.
        const std::string name = rt::unit_name(unit);
        switch (rt::deletable(name)) {
            case rt::IOS_OK: break;
            case rt::IOS_NOT_FOUND:  // found by the open as old, so in the DOS root
            case rt::IOS_ROOT_READ_ONLY:
            case rt::IOS_EXISTS:
                close_unit(unit);
                return refuse(shown, kReadOnlyEnding);
            default:
                close_unit(unit);
                return refuse(shown, " NOT DELETED");
        }
        // The file that the name found is still there when the system kept it.
        const rt::Found found = rt::find_file(name);
        PALVC(6, D.text1, length, unit, 0, ier);
        if (!name.empty() && rt::find_file(name) == found) return refuse(shown, " NOT DELETED");
        PALHD(0, 1);
        result_line(shown, " DELETED");
        return;
    }

    // The commands that create a file: never over, nor in place of, a file
    // the session has read (one it read and that has gone since included).
    if (reaches_input(typed)) {
        close_unit(unit);
        return refuse(shown, kReadEnding);
    }
    if (exists) {
        close_unit(unit);
        return refuse(shown, " ALREADY EXISTS");
    }
    std::int16_t record = K == kPlotter ? kPlotterRecord : section ? kSectionRecord : 0;
    PALVC(3, D.text1, length, unit, record, ier);
    if (ier != 0) return refuse(shown, failure_ending(ier, true));
    PALHD(0, 1);
    result_line(shown, " CREATED");
    switch (K) {
        case kListing: report_to(unit, true); break;
        case kSave:
            close_unit(L.save_unit);
            L.save_unit = unit;
            break;
        case kPlotter:
            close_unit(PLOTCM.plotter_unit);
            PLOTCM.plotter_unit = unit;
            break;
        default: {
            std::array<std::int16_t, 4> name{};
            std::copy(D.text1.begin(), D.text1.end(), name.begin());
            start_section_file(*state, unit, name, length, K == kTemplate);
            break;
        }
    }
}

}  // namespace palvik
