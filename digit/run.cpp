/*
 * Runs the program from the output file question to its normal end. DIGIT has DOUPTF open the data
 * file, starts the tablet, has DGSTUP register menu and sheet, and leaves the rest to DINPUT,
 * which looks up each pick in kMenu and runs the command found there. A feature command hands back
 * the pick that ended it in the same arguments, so one command can lead straight into the next.
 * The units in DGUNCM are shared by these steps, and overwritten_name carries the choice to
 * overwrite past the start of the tablet.
 */
#include "digit/run.h"

#include <array>
#include <string>

#include "digit/buffer.h"
#include "digit/entry.h"
#include "digit/features.h"
#include "digit/menu.h"
#include "digit/settings.h"
#include "digit/tablet/screen_text.h"
#include "digit/tablet/definition.h"
#include "digit/tablet/program.h"
#include "runtime/checked.h"
#include "runtime/fixtext.h"
#include "runtime/stop.h"
#include "runtime/units.h"
#include "services/answers.h"
#include "services/fileopen.h"
#include "services/screen.h"
#include "services/strings.h"

namespace digit {

using tablet::show;
using tablet::ScreenText;

struct DGUNCM DGUNCM;

namespace {

constexpr std::size_t kNameWidth = 40;
// The column where the answer to the file question begins.
constexpr std::int16_t kNameColumn = 33;

// The end the user asked for, on a cleared screen.
void termination_shown(std::int16_t column) {
    svc::BELL(2);
    show(21, column, "User requested termination of DIGIT", 1);
    svc::TTEND();
    svc::DMPBUF();
}

// The run ends before its work has begun: the stop's text is the normal
// one, the exit status a failure.
[[noreturn]] void user_termination() {
    svc::CLEAR();
    svc::HOME();
    termination_shown(10);
    // DOUPTF is the caller, before OPNDIG has run, so DIGTRM is not called here. DGSTUP ends the
    // run later and calls it first.
    rt::stop("NORMALLY", false);
}

// An existing data file chosen for overwriting is opened for appending,
// which leaves it as it is, and emptied only once the tablet has started.
std::string overwritten_name;

// Has work only after option 1 of the file question, which is when the name is set. The unit is
// closed and opened again under the same number, and a failure of either step ends the run, since
// the commands would have no file to write to.
void empty_overwritten_file() {
    if (overwritten_name.empty()) return;
    bool failed = false;
    svc::FLCLOS(DGUNCM.data, overwritten_name, false, failed);
    if (!failed) svc::TXOPEN(DGUNCM.data, overwritten_name, true, false, failed);
    if (failed) rt::stop("***ERROR*** Could not open " + std::string(rt::fixtext::trim(overwritten_name)), false);
    rt::keep_whole_lines(DGUNCM.data);
    overwritten_name.clear();
}

// The choice for an existing file: 1 to 4, or 0 for the back answer.
std::int16_t existing_file_choice(std::string_view name) {
    const std::int16_t length = svc::ENDSTR(name);
    for (;;) {
        svc::BELL(2);
        show(7, 5, "**WARNING**", 1);
        show(9, 10, "File ");
        show(9, 16, name.substr(0, static_cast<std::size_t>(length)));
        // The file name starts at column 16, so with a length of 8 this text follows it at column
        // 24.
        show(9, static_cast<std::int16_t>(16 + length), " already exists");
        static constexpr ScreenText options[] = {
            {12, 20, "SELECT OPTION", 3},     {14, 15, "1 - Overwrite file"},
            {15, 15, "2 - Append to end of file"}, {16, 15, "3 - Select another file"},
            {17, 15, "4 - QUIT"},             {19, 20, "SELECTION >> "},
        };
        show(options);
        std::int16_t choice = 0;
        bool again = false, back = false;
        svc::RDINTG(choice, 1, 4, again, back);
        svc::CLRFT(7, 23);
        svc::DMPBUF();
        if (back) return 0;
        if (!again) return choice;
    }
}

void no_active_command(float&, float&, std::int16_t& code, std::int16_t&) {
    svc::CLEAR();
    svc::HOME();
    show(23, 10, "No active command", 1);
    svc::BELL(2);
    svc::DMPBUF();
    code = 0;
}

// The outcome is dropped here and in orient_sheet: during the run an abandoned registration just
// leaves the old one in use, whereas in DGSTUP it ends the program.
void locate_menu() {
    bool abandoned = false;
    LCMENU(abandoned);
}

void orient_sheet() {
    bool abandoned = false;
    LCMAP(abandoned);
}

void beep_on() { STBEEP(true); }
void beep_off() { STBEEP(false); }

// A command that takes nothing from the pick that started it.
template <void (*Command)()>
void plain(float&, float&, std::int16_t& code, std::int16_t&) {
    Command();
    // Makes DINPUT ask for a new pick. With the code left as it was, the same command would start
    // again at once.
    code = 0;
}

// Code n must stand at index n - 1, because menu_entry indexes by code instead of searching. The
// four feature commands are entered without plain, which would wipe out the pick they return. EXIT
// has no function, so DINPUT has to deal with it before making the call.
constexpr std::array<MenuEntry, kMenuCodes> kMenu{{
    {kSetRange, "SET_RANGE", plain<STRNG>},
    {kRandom, "RANDOM", plain<RANDM>},
    {kNoRandom, "NO_RANDOM", plain<NORNDM>},
    {kSetMinMax, "SET_MIN_MAX", plain<SMNMX>},
    {kBias, "BIAS", plain<SBIAS>},
    {kComment, "COMMENT", plain<CMNT>},
    {kContourInterval, "CONTOUR INTERVAL", plain<CNTRVL>},
    {kPathAcrossContours, "PATH across contours", CPATH},
    {kPathManual, "PATH with manual elevations", MPATH},
    {kContour, "CONTOUR", CNTOUR},
    {kPoints, "POINTS", PNTIN},
    {kCenter, "CENTER", plain<DFCNTR>},
    {kCursorInput, "NUMERIC input from cursor", plain<CURELV>},
    {kDeleteKey, "DELETE", no_active_command},
    {kExit, "EXIT", nullptr},
    {kLocateMenu, "LOCATE MENU", plain<locate_menu>},
    {kOrientSheet, "ORIENT SHEET", plain<orient_sheet>},
    {kKeyboardInput, "NUMERIC input from keyboard", plain<KEYELV>},
    {kBeepOn, "BEEP on", plain<beep_on>},
    {kBeepOff, "BEEP off", plain<beep_off>},
    {kRecallKey, "RECALL", no_active_command},
    {kDefineBoundary, "DEFINE_BOUNDARY", plain<DBNDRY>},
    {kClose, "CLOSE", plain<CLSCMD>},
    {kNoFixPath, "NO_FIX_PATH", plain<NOFXPT>},
    {kFixPath, "FIX_PATH", plain<FXPT>},
    {kNoFixContour, "NO_FIX_CONTOUR", plain<NOFXCN>},
    {kFixContour, "FIX_CONTOUR", plain<FXCN>},
    {kCancelKey, "CANCEL", no_active_command},
}};

// Checks the order at compile time: two swapped rows, or one dropped from the middle, stop the
// build instead of running the wrong command.
static_assert([] {
    for (std::size_t i = 0; i < kMenu.size(); ++i)
        if (kMenu[i].code != static_cast<std::int16_t>(i + 1)) return false;
    return true;
}());

}  // namespace

// Gives null for code 0, a pick off the menu, as well as for codes outside the table.
const MenuEntry* menu_entry(std::int16_t code) {
    if (code < 1 || code > kMenuCodes) return nullptr;
    return &kMenu[static_cast<std::size_t>(code - 1)];
}

// Assigning {} brings back the default member values, which are not all zero: MAPXCM returns to
// scale 1 and cosine 1, and MENUCM to its table of cells.
void reset_blocks() {
    DGUNCM = {};
    PBUFCM = {};
    MENUCM = {};
    MAPXCM = {};
    DSETCM = {};
    overwritten_name = {};
    reset_entry();
}

// The order matters. DOUPTF returns only with the data file open, the old contents are dropped
// only after OPNDIG, and the registrations come before DINPUT, which needs them to interpret its
// picks.
void DIGIT() {
    tablet::start_screen_program("DIGIT - version 2.01", 12);
    DOUPTF();
    // A hang-up or a SIGTERM keeps the feature being digitized.
    rt::set_hangup_step(write_open_feature);
    tablet::OPNDIG(DGUNCM.screen, DGUNCM.vocabulary, 15);
    empty_overwritten_file();
    DGSTUP();
    DINPUT();
    tablet::DIGTRM();
    rt::stop("NORMALLY", true);
}

// Asks until a file is open or the user quits. A name is refused for its length, for being a file
// the run itself reads, or for lying in the DOS root, and all three tests come before the first
// open, so a refused name is never touched.
void DOUPTF() {
    svc::CLEAR();
    svc::HOME();
    show(3, 5, "OPENING OUTPUT FILE", 3);
    for (;;) {
        show(5, 5, "Enter name of OUTPUT file ? ");
        svc::CLRLIN();
        svc::DMPBUF();
        std::string typed;
        bool end = false;
        svc::AREAD(DGUNCM.keyboard, typed, end);
        if (end) user_termination();
        svc::answer_entered();
        // The prompt takes 28 characters from column 5, so the answer starts at column 33 and its
        // 41st character stands at 73, where the marker goes.
        if (rt::fixtext::trim(typed).size() > kNameWidth) {
            // A name is never cut: the marker stands under its first column
            // too many.
            show(6, static_cast<std::int16_t>(kNameColumn + kNameWidth), "^");
            svc::NULINE(1);
            rt::checked::write_formatted(DGUNCM.screen, "(1X,'***ERROR*** File name longer than',I3,' characters',A)",
                                         {static_cast<int>(kNameWidth), "\a"});
            continue;
        }
        const std::string name = rt::fixtext::fit(typed, kNameWidth);
        bool exists = false;
        std::string full_name;
        svc::FLTHER(name, exists, full_name);
        if (tablet::read_by_the_run(full_name)) {
            rt::checked::write_formatted(DGUNCM.screen, "(1X,'***ERROR*** DIGIT reads ',A,' - enter another name',A)",
                                         {rt::fixtext::trim(name), "\a"});
            continue;
        }
        if (svc::in_dos_root(name)) {  // the suite's own files are there: read, never written
            rt::checked::write_formatted(DGUNCM.screen,
                                         "(1X,'***ERROR*** ',A,' is in the read-only DOS root - enter another name',A)",
                                         {rt::fixtext::trim(name), "\a"});
            continue;
        }
        bool failed = true;
        if (!exists) {
            svc::TXOPEN(DGUNCM.data, name, true, false, failed);
        } else {
            const std::int16_t choice = existing_file_choice(name);
            if (choice == 3) continue;
            if (choice == 0 || choice == 4) user_termination();
            // Options 1 and 2 open the file in the same way; they differ only in the name
            // remembered for empty_overwritten_file. If the open fails nothing is remembered, and
            // the question is asked again.
            svc::TXAPND(DGUNCM.data, name, failed);
            if (choice == 1 && !failed) overwritten_name = name;
        }
        if (!failed) {
            rt::keep_whole_lines(DGUNCM.data);
            return;
        }
        rt::checked::write_formatted(DGUNCM.screen, "(1X,'***ERROR*** Could not open ',A,A)", {name, "\a"});
    }
}

// The sheet is asked for only once the menu is registered. Giving up either one ends the run, and
// since DIGIT's own DIGTRM is then not reached, it is called here before the stop.
void DGSTUP() {
    bool abandoned = false;
    LCMENU(abandoned);
    if (!abandoned) LCMAP(abandoned);
    if (!abandoned) return;
    svc::CLEAR();
    termination_shown(5);
    tablet::DIGTRM();
    rt::stop("NORMALLY", false);
}

// The outer loop takes a fresh pick; the inner one works through picks handed back by commands. If
// CNTOUR is ended by picking POINTS, it returns code 11 and PNTIN starts next without another pick
// being asked for.
void DINPUT() {
    svc::CLEAR();
    for (;;) {
        svc::CLRFT(2, 22);
        svc::HOME();
        show(3, 3, "SELECT MENU ITEM", 3);
        svc::DMPBUF();
        float easting = 0.0f, northing = 0.0f;
        std::int16_t code = 0, button = 0;
        MAPCRD(easting, northing, code, button);
        for (;;) {
            svc::CLRFT(23, 23);
            svc::DMPBUF();
            const MenuEntry* entry = menu_entry(code);
            if (!entry) {
                // A point on the sheet, where a command was asked for.
                svc::BELL(2);
                show(23, 5, "***ERROR*** Select menu item", 1);
                svc::DMPBUF();
                MAPCRD(easting, northing, code, button);
                continue;
            }
            // Must come before the call below, as the entry for EXIT holds a null function
            // pointer.
            if (entry->code == kExit) {
                // The data file is on disk before the run is said to end
                // normally; a write that fails ends it with the failure.
                rt::checked::flush(DGUNCM.data);
                svc::CLEAR();
                svc::HOME();
                show(21, 10, "DIGIT - normal termination");
                svc::TTEND();
                svc::DMPBUF();
                return;
            }
            // A feature command gives back the pick that ended it.
            entry->command(easting, northing, code, button);
            // Code 0 means that nothing is left to dispatch, so the prompt is drawn again and a
            // new pick read.
            if (code == 0) break;
        }
    }
}

}  // namespace digit
