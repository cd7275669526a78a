#include "earth/run.h"

#include <algorithm>
#include <cctype>
#include <span>
#include <vector>

#include "earth/cards.h"
#include "earth/database.h"
#include "earth/grade.h"
#include "earth/input.h"
#include "earth/message_numbers.h"
#include "earth/output.h"
#include "earth/service_forms.h"
#include "runtime/dosname.h"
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

// The database named at the questions (trimmed, as messages name it). The
// database of new work is created only once every question is answered, so
// that quitting at a later question leaves no empty database behind and an
// old one of the name is not yet overwritten. The answers are cleared with
// the blocks (reset_blocks).
std::string chosen_database;
bool database_to_create = false;
std::string input_name;

// The files the run reads besides those named at the questions.
constexpr std::string_view kReadFiles[] = {"EVIRON", "ERRMSG.$CT", "INPTCMND.DF", "OUPTCMND.DF"};

std::string translated(std::string_view name) {
    std::string t(svc::kTranslatedNameWidth, ' ');
    svc::LOGTRN(name, t);
    return rt::clean_name(t);
}

bool same_letters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

// Whether creating a file by the name `made` would replace the file that the
// run reads or keeps by the name `used` (a device is never replaced): one
// existing file under both names, or one name for a file that is yet to be
// created.
bool replaces(std::string_view made, std::string_view used) {
    const std::string m = translated(made), u = translated(used);
    if (m.empty() || u.empty()) return false;
    const rt::HostName created = rt::map_name(m, rt::Lookup::Create);
    const rt::HostName kept = rt::map_name(u, rt::Lookup::Existing);
    if (created.device != rt::Device::None || kept.device != rt::Device::None) return false;
    if (created.found && kept.found) return rt::same_file(created.path, kept.path);
    return same_letters(m, u);
}

// A name the run must not create a file by, because the file is open in
// this run or read by it; it is refused when it is typed.
bool in_use(std::string_view name, std::initializer_list<std::string_view> used) {
    for (std::string_view u : kReadFiles)
        if (replaces(name, u)) return true;
    for (std::string_view u : used)
        if (!u.empty() && replaces(name, u)) return true;
    return false;
}

// A name in the DOS root, which the run reads and never writes: refused
// when it is typed for the database or the report, before any option is
// offered for a file that is there.
bool refused_in_root(const std::string& name) {
    if (!svc::in_dos_root(name)) return false;
    rt::checked::write_formatted(FILECM.screen_unit,
                                 "(1X,A,'***ERROR*** file ',A,' is in the DOS root, which is read-only')",
                                 {kBell, trimmed(name)});
    return true;
}

void refuse_in_use(const std::string& name) {
    rt::checked::write_formatted(FILECM.screen_unit, "(1X,A,'***ERROR*** file ',A,' is in use in this run')",
                                 {kBell, trimmed(name)});
}

// Reads a file name of up to 40 characters; false at the end of the
// keyboard. A longer name is refused, never cut: it is shown with a marker
// in the first column past the 40, and asked again.
bool ask_name(std::string_view question, std::string& name) {
    for (;;) {
        svc::PROMPT(FILECM.screen_unit, question);
        std::string typed;
        bool end = false;
        svc::AREAD(FILECM.keyboard_unit, typed, end);
        if (end) return false;
        const std::string_view given = rt::fixtext::trim(typed);
        if (given.size() <= svc::kTranslatedNameWidth) {
            name = rt::fixtext::fit(given, svc::kTranslatedNameWidth);
            return true;
        }
        const std::string marker = std::string(svc::kTranslatedNameWidth, ' ') + "^";
        rt::checked::write_formatted(FILECM.screen_unit,
                                     "(1X,A,/,1X,A,/,1X,A,'***ERROR*** file name longer than',I3,' characters')",
                                     {given, marker, kBell, static_cast<std::int16_t>(svc::kTranslatedNameWidth)});
    }
}

// The question for the database, of new work or resumed.
constexpr std::string_view kDatabaseQuestion = "What is the name of the DATABASE ? ";

// Reads a file name and asks the file system whether it exists; false, with
// quit set, at the end of the keyboard.
bool ask_file(std::string_view question, std::string& name, bool& exists, bool& quit) {
    if (!ask_name(question, name)) {
        quit = true;
        return false;
    }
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

// Shows the options for an existing file and asks for one; quit for the
// last option (quit) and at the end of the keyboard.
int ask_option(std::string_view warning, const std::string& name, int highest, bool& quit) {
    rt::checked::write_formatted(FILECM.screen_unit, warning, {kBell, trimmed(name)});
    const int selection = ask_selection(highest);
    quit = selection == 0 || selection == highest;
    return selection;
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

// The name of the database of new work: a name in use in this run is
// refused; an existing file offers its options. The file is created later.
void ask_new_database(bool& quit, std::initializer_list<std::string_view> used) {
    for (;;) {
        std::string name;
        bool exists = false;
        if (!ask_file(kDatabaseQuestion, name, exists, quit)) return;
        if (in_use(name, used)) {
            refuse_in_use(name);
            continue;
        }
        if (refused_in_root(name)) continue;
        if (exists) {
            const int selection = ask_option(
                "(1X,A,'**WARNING**  file ',A,' already exist',//,10X,'SELECT OPTION',//,5X,"
                "'1 - overwrite file',/,5X,'2 - select new name',/,5X,'3 - quit ',//)",
                name, 3, quit);
            if (quit) return;
            if (selection == 2) continue;
        }
        chosen_database = trimmed(name);
        database_to_create = true;
        return;
    }
}

// A database that cannot be written is no database to resume: refused when
// it is opened rather than failing at the end. The header record is written
// back as it stands.
bool database_writable(std::int16_t unit) {
    std::vector<std::uint8_t> header(static_cast<std::size_t>(kRecordLength), 0);
    return rt::read_direct(unit, FILECM.header_record, header) == rt::IOS_OK &&
           rt::write_direct(unit, FILECM.header_record, header) == rt::IOS_OK;
}

// A run that ends before its work: the stop text stays, the exit status
// tells it from a finished run.
[[noreturn]] void user_abort() {
    write_layout(FILECM.screen_unit, "(//,1X,'>>>  User requested program abort  <<<',//)");
    rt::stop("NORMALLY", false);
}

}  // namespace

void write_layout(std::int16_t unit, std::string_view layout) {
    rt::checked::write_formatted(unit, layout, std::span<const rt::Item>{});
}

void end_run(std::initializer_list<std::string_view> end_lines) {
    for (std::string_view line : end_lines) write_layout(FILECM.report_unit, line);
    rt::checked::close(FILECM.report_unit);
    for (std::string_view line : end_lines) write_layout(FILECM.screen_unit, line);
    rt::stop("NORMALLY", true);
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
    if (new_work) {
        ask_new_database(quit, {});
        return;
    }
    const std::int16_t unit = FILECM.database_unit;
    for (;;) {
        std::string name;
        bool exists = false;
        if (!ask_file(kDatabaseQuestion, name, exists, quit)) return;
        if (refused_in_root(name)) continue;  // resumed work is written to its database
        if (!exists) {
            rt::checked::write_formatted(FILECM.screen_unit, "(1X,A,'***ERROR*** file ',A,' does not exist')",
                                         {kBell, trimmed(name)});
            continue;
        }
        bool failed = false;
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
        if (!database_writable(unit)) {
            ERROR(msg::kCannotOpen, "OPDBMS", trimmed(name), 0.0f, 0);
            svc::FLCLOS(unit, name, false, failed);
            continue;
        }
        chosen_database = trimmed(name);
        return;
    }
}

void OPINPT(bool& quit) {
    quit = false;
    for (;;) {
        std::string name;
        bool exists = false;
        if (!ask_file("What is INPUT file name ? ", name, exists, quit)) return;
        if (!exists) {
            rt::checked::write_formatted(FILECM.screen_unit, "(1X,A,'***ERROR*** file ',A,' not found',//)",
                                         {kBell, trimmed(name)});
            continue;
        }
        // The database of new work is created over a file of its name.
        if (database_to_create && replaces(chosen_database, name)) {
            refuse_in_use(name);
            continue;
        }
        bool failed = false;
        svc::TXOPEN(FILECM.input_unit, name, false, false, failed);
        if (!failed) {
            input_name = trimmed(name);
            return;
        }
        rt::checked::write_formatted(FILECM.screen_unit, "(1X,A,'***ERROR*** could not open ',A,//)",
                                     {kBell, trimmed(name)});
    }
}

void OPOUPT(bool& quit) {
    quit = false;
    for (;;) {
        std::string name;
        bool exists = false;
        if (!ask_file("What is the OUTPUT file name ? ", name, exists, quit)) return;
        if (in_use(name, {chosen_database, input_name}) || (database_to_create && replaces(chosen_database, name))) {
            refuse_in_use(name);
            continue;
        }
        if (refused_in_root(name)) continue;
        bool failed = false;
        if (exists) {
            const int selection = ask_option(
                "(1X,A,'**WARNING** file ',A,' already exists',//,10X,'SELECT OPTION',//,5X,"
                "'1 - overwrite file',/,5X,'2 - append to end of file',/,5X,'3 - select new name',/,"
                "5X,'4 - quit',//)",
                name, 4, quit);
            if (quit) return;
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
        rt::checked::write_formatted(FILECM.screen_unit, "(1X,A,'***ERROR*** could not open ',A)",
                                     {kBell, trimmed(name)});
    }
}

void OPTEMP() {
    // The scratch file never replaces a file: it takes the first of its
    // names that no file has. It is removed from the folder as soon as it is
    // open, so that nothing of it outlives the run.
    std::string name(kScratchName);
    for (char c : std::string_view("$0123456789")) {
        name[7] = c;
        std::string full;
        bool exists = true;
        svc::FLTHER(name, exists, full);
        if (exists) continue;
        bool failed = false;
        svc::BFOPEN(FILECM.scratch_unit, name, 0, true, false, failed);
        if (failed) break;
        // The scratch file lives on its unit without a name. A name the
        // system keeps only leaves the file behind; nothing written is lost.
        (void)rt::delete_file(translated(name));
        return;
    }
    ERROR(msg::kCannotOpenScratch, "OPNFLS", "SCRATCH", 0.0f, 0);
}

namespace {

// Creates the database of new work once the questions are answered; a name
// that cannot be created is reported and asked again.
void create_database(bool& quit) {
    quit = false;
    for (;;) {
        bool failed = false;
        svc::DAOPEN(FILECM.database_unit, chosen_database, FILECM.record_length, true, false, failed);
        if (!failed) {
            database_to_create = false;
            INITER(FILECM.database_unit, FILECM.header_record);
            INITER(FILECM.database_unit, FILECM.header_record + 1);
            return;
        }
        ERROR(msg::kCannotOpen, "OPDBMS", chosen_database, 0.0f, 0);
        ask_new_database(quit, {input_name, rt::unit_name(FILECM.report_unit)});
        if (quit) return;
    }
}

}  // namespace

const std::string& database_name() { return chosen_database; }

void reset_blocks() {
    chosen_database = {};
    database_to_create = false;
    input_name = {};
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
    reset_input_pass();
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
    // The word files of the passes to come are checked before any file is
    // created or opened for writing: a faulty one ends the run with every
    // file as it was.
    if (!resumed) load_pass_words(FILECM.screen_unit, FILECM.words_unit, "INPTCMND.DF", kStop);
    load_pass_words(FILECM.screen_unit, FILECM.words_unit, "OUPTCMND.DF", kOutputEnd);
    OPDBMS(!resumed, quit);
    if (quit) user_abort();
    OPINPT(quit);
    if (quit) user_abort();
    OPOUPT(quit);
    if (quit) user_abort();
    if (!resumed) create_database(quit);
    if (quit) user_abort();

    svc::PRSNIT(FILECM.input_unit, FILECM.report_unit, true, FILECM.screen_unit, msg::kBadValue,
                msg::kUnknownKeyword, msg::kTooManyValues);
    OPTEMP();
    if (!resumed) GOESIN();
    BEGER();
    GETOUT();
}

}  // namespace earth
