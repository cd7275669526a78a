#include "earth/run.h"

#include <span>

#include "earth/database.h"
#include "earth/grade.h"
#include "earth/input.h"
#include "earth/message_numbers.h"
#include "earth/output.h"
#include "earth/service_forms.h"
#include "runtime/checked.h"
#include "runtime/fixtext.h"
#include "runtime/format.h"
#include "runtime/stop.h"
#include "runtime/units.h"
#include "services/cards.h"
#include "services/fileopen.h"
#include "services/lognames.h"
#include "services/messages.h"
#include "services/parscm.h"

namespace earth {

struct FILECM FILECM;
struct VOLSCM VOLSCM;
struct UFACCM UFACCM;
struct UNAMCM UNAMCM;

namespace {

constexpr std::string_view kTitle = "EARTH version 3.23";
constexpr std::string_view kNotice = "Earthwork volumes, haul and staking from sections";
constexpr std::string_view kBell = "\a";
// The scratch file of the run; it is removed from the folder as soon as it
// is open, so that nothing of it outlives the run.
constexpr std::string_view kScratchName = "EARTH$$$.TMP";

std::string trimmed(const std::string& name) { return std::string(rt::fixtext::trim(name)); }

// Reads a file name of up to 40 characters; false at the end of the keyboard.
bool ask_name(std::string_view question, std::string& name) {
    svc::PROMPT(FILECM.screen_unit, question);
    name.assign(svc::kTranslatedNameWidth, ' ');
    bool end = false;
    svc::AREAD(FILECM.keyboard_unit, name, end);
    return !end;
}

// Reads a file name and asks the file system whether it exists; false at
// the end of the keyboard.
bool ask_file(std::string_view question, std::string& name, bool& exists) {
    if (!ask_name(question, name)) return false;
    std::string full;
    svc::FLTHER(name, exists, full);
    return true;
}

void invalid_response() {
    rt::checked::write_formatted(FILECM.screen_unit, "(1X,A,'***ERROR*** invalid response')", {kBell});
}

// Asks "SELECTION >> " until a number from 1 to `highest` is typed; 0 at the
// end of the keyboard.
int ask_selection(int highest) {
    for (;;) {
        svc::PROMPT(FILECM.screen_unit, "SELECTION >> ");
        std::int16_t selection = 0;
        bool bad = false, end = false;
        svc::IREAD(FILECM.keyboard_unit, selection, bad, end);
        if (end) return 0;
        if (!bad && selection >= 1 && selection <= highest) return selection;
        invalid_response();
    }
}

// Asks whether work resumes: true for resumed work; quit at the end of the
// keyboard.
bool ask_resuming(bool& quit) {
    quit = false;
    for (;;) {
        svc::PROMPT(FILECM.screen_unit, "Are you RESUMING the work on an existing file (Y/N) ? ");
        std::string answer;
        bool end = false;
        svc::AREAD(FILECM.keyboard_unit, answer, end);
        if (end) {
            quit = true;
            return false;
        }
        const char first = answer.empty() ? ' ' : answer[0];
        if (first == 'y' || first == 'Y') return true;
        if (first == 'n' || first == 'N') return false;
        rt::checked::write_formatted(FILECM.screen_unit, "(//,1X,A,'***ERROR*** invalid response')", {kBell});
    }
}

[[noreturn]] void user_abort() {
    write_layout(FILECM.screen_unit, "(//,1X,'>>>  User requested program abort  <<<',//)");
    rt::stop("NORMALLY", true);
}

}  // namespace

void write_layout(std::int16_t unit, std::string_view layout) {
    rt::checked::write_formatted(unit, layout, std::span<const rt::Item>{});
}

void AMERCN() {
    UFACCM.factors = {3.0f, 9.0f, 27.0f, 5280.0f};
    UNAMCM.length = "ft";
    UNAMCM.volume = "yd";
    UNAMCM.haul = "yd-mi";
}

void METRIC() {
    UFACCM.factors = {1.0f, 1.0f, 1.0f, 1000.0f};
    UNAMCM.length = "m ";
    UNAMCM.volume = "m ";
    UNAMCM.haul = "m-km ";
}

void INITER(std::int16_t /*unit*/, std::int32_t /*record*/) {}

void OPDBMS(bool new_work, bool& quit) {
    quit = false;
    const std::int16_t unit = FILECM.database_unit;
    for (;;) {
        std::string name;
        bool exists = false;
        if (!ask_file("What is the name of the DATABASE ? ", name, exists)) {
            quit = true;
            return;
        }
        bool failed = false;
        if (new_work) {
            if (exists) {
                rt::checked::write_formatted(FILECM.screen_unit,
                                    "(1X,A,'**WARNING**  file ',A,' already exist',//,10X,'SELECT OPTION',//,5X,"
                                    "'1 - overwrite file',/,5X,'2 - select new name',/,5X,'3 - quit ',//)",
                                    {kBell, trimmed(name)});
                const int selection = ask_selection(3);
                if (selection == 0 || selection == 3) {
                    quit = true;
                    return;
                }
                if (selection == 2) continue;
            }
            svc::DAOPEN(unit, name, FILECM.record_length, true, false, failed);
            if (failed) {
                ERROR(msg::kCannotOpen, "OPDBMS", trimmed(name), 0.0f, 0);
                continue;
            }
            INITER(unit, FILECM.header_record);
            INITER(unit, FILECM.header_record + 1);
            return;
        }
        if (!exists) {
            rt::checked::write_formatted(FILECM.screen_unit, "(1X,A,'***ERROR*** file ',A,' does not exist')",
                                {kBell, trimmed(name)});
            continue;
        }
        svc::DAOPEN(unit, name, FILECM.record_length, false, false, failed);
        if (failed) {
            ERROR(msg::kCannotOpen, "OPDBMS", trimmed(name), 0.0f, 0);
            continue;
        }
        if (!database_is_sound(unit)) {
            // Not a project database this program wrote, or a damaged one:
            // nothing of it is read.
            ERROR(msg::kNotADatabase, "OPDBMS", trimmed(name), 0.0f, 0);
            svc::FLCLOS(unit, name, false, failed);
            continue;
        }
        return;
    }
}

void OPINPT(bool& quit) {
    quit = false;
    for (;;) {
        std::string name;
        bool exists = false;
        if (!ask_file("What is INPUT file name ? ", name, exists)) {
            quit = true;
            return;
        }
        if (!exists) {
            rt::checked::write_formatted(FILECM.screen_unit, "(1X,A,'***ERROR*** file ',A,' not found',//)",
                                {kBell, trimmed(name)});
            continue;
        }
        bool failed = false;
        svc::TXOPEN(FILECM.input_unit, name, false, false, failed);
        if (!failed) return;
        rt::checked::write_formatted(FILECM.screen_unit, "(1X,A,'***ERROR*** could not open ',A,//)", {kBell, trimmed(name)});
    }
}

void OPOUPT(bool& quit) {
    quit = false;
    for (;;) {
        std::string name;
        bool exists = false;
        if (!ask_file("What is the OUTPUT file name ? ", name, exists)) {
            quit = true;
            return;
        }
        bool failed = false;
        if (exists) {
            rt::checked::write_formatted(FILECM.screen_unit,
                                "(1X,A,'**WARNING** file ',A,' already exists',//,10X,'SELECT OPTION',//,5X,"
                                "'1 - overwrite file',/,5X,'2 - append to end of file',/,5X,'3 - select new name',/,"
                                "5X,'4 - quit',//)",
                                {kBell, trimmed(name)});
            const int selection = ask_selection(4);
            if (selection == 0 || selection == 4) {
                quit = true;
                return;
            }
            if (selection == 3) continue;
            if (selection == 2) {
                svc::TXAPND(FILECM.report_unit, name, failed);
            } else {
                svc::TXOPEN(FILECM.report_unit, name, true, false, failed);
            }
        } else {
            svc::TXOPEN(FILECM.report_unit, name, true, false, failed);
        }
        if (!failed) return;
        rt::checked::write_formatted(FILECM.screen_unit, "(1X,A,'***ERROR*** could not open ',A)", {kBell, trimmed(name)});
    }
}

void OPTEMP() {
    bool failed = false;
    svc::BFOPEN(FILECM.scratch_unit, kScratchName, 0, true, false, failed);
    if (failed) {
        ERROR(msg::kCannotOpenScratch, "OPNFLS", "SCRATCH", 0.0f, 0);
        return;
    }
    std::string translated;
    svc::LOGTRN(kScratchName, translated);
    // The scratch file lives on its unit without a name. A name the system
    // keeps only leaves the file behind; nothing written is lost.
    (void)rt::delete_file(translated);
}

void reset_blocks() {
    FILECM = {};
    VOLSCM = {};
    UFACCM = {};
    UNAMCM = {};
    XSECCM = {};
    SLOPCM = {};
    DTCHCM = {};
    EQNSCM = {};
    GRADCM = {};
    LIMSCM = {};
    NOTCCM = {};
}

void run() {
    rt::install_break_handler();
    svc::EVLOAD(kNamesUnit);
    SETNTC(kNotice);
    BANNER(FILECM.screen_unit, kTitle);
    OPNERR(FILECM.message_unit, "ERRMSG.$CT", FILECM.report_unit, FILECM.screen_unit);

    bool quit = false;
    const bool resumed = ask_resuming(quit);
    if (quit) user_abort();
    OPDBMS(!resumed, quit);
    if (quit) user_abort();
    OPINPT(quit);
    if (quit) user_abort();
    OPOUPT(quit);
    if (quit) user_abort();

    svc::PRSNIT(FILECM.input_unit, FILECM.report_unit, true, FILECM.screen_unit, msg::kBadValue,
                msg::kUnknownKeyword, msg::kTooManyValues);
    OPTEMP();
    if (!resumed) GOESIN();
    BEGER();
    GETOUT();
}

}  // namespace earth
