#include "palvik/exec/startup.h"

#include <cmath>
#include <string>
#include <vector>

#include "palvik/core/blocks.h"
#include "palvik/core/chars.h"
#include "palvik/core/conversions.h"
#include "palvik/core/fileserv.h"
#include "palvik/core/reports.h"
#include "palvik/exec/cmdfiles.h"
#include "palvik/exec/cmdtable.h"
#include "palvik/exec/recognise.h"
#include "palvik/geometry/traverse.h"
#include "runtime/checked.h"
#include "runtime/clock.h"
#include "runtime/dosname.h"
#include "runtime/fields.h"
#include "runtime/stop.h"
#include "runtime/units.h"
#include "services/strings.h"

namespace palvik {

const struct GRETCM GRETCM;
struct SESSCM SESSCM;
struct LOGCM LOGCM;

void set_case_shift() { CHARCM(kChShift) = static_cast<std::int16_t>(CHARCM(kChSmallA) - CHARCM(kChA)); }

namespace {

// The nine convention letters built into the program, words 10 to 18 of the
// start-up array, and their names for the error line.
constexpr char kLetters[9] = {'R', 'U', 'V', 'U', 'R', 'N', 'E', 'S', 'W'};
constexpr const char* kLetterNames[9] = {"ISGH", "ISGV", "ISEQ", "IZZ ", "IZ90", "    ", "M90 ", "M180", "M270"};

// Checks the letters of words 10 to 18 into CONVCM; the position (1 to 9) of
// the first bad letter, or 0.
int apply_letters(const StartupArray& PARAM) {
    auto word = [&](int k) { return PARAM[static_cast<std::size_t>(k - 1)]; };
    std::int16_t w = word(10);
    if (w == letter('L')) CONVCM.horizontal_sign = -1;
    else if (w != letter('R')) return 1;
    w = word(11);
    if (w == letter('D')) CONVCM.vertical_sign = -1;
    else if (w != letter('U')) return 2;
    w = word(12);
    if (w == letter('H')) CONVCM.coordinate_order = 1;
    else if (w == letter('V')) CONVCM.coordinate_order = 2;
    else return 3;
    std::int16_t zero = word(13);
    if (zero == letter('R')) { CONVCM.zero_offset = 0.0; CONVCM.angle_sense = 1; }
    else if (zero == letter('U')) { CONVCM.zero_offset = -CONSCM.half_pi; CONVCM.angle_sense = 1; }
    else if (zero == letter('L')) { CONVCM.zero_offset = CONSCM.pi; CONVCM.angle_sense = -1; }
    else if (zero == letter('D')) { CONVCM.zero_offset = CONSCM.half_pi; CONVCM.angle_sense = -1; }
    else return 4;
    // The 90-degree direction lies a quarter turn from the zero direction.
    w = word(14);
    bool across = zero == letter('R') || zero == letter('L');
    std::int16_t kept = across ? letter('U') : letter('L');
    std::int16_t negated = across ? letter('D') : letter('R');
    if (w == negated) CONVCM.angle_sense = static_cast<std::int16_t>(-CONVCM.angle_sense);
    else if (w != kept) return 5;
    for (int k = 0; k < 4; ++k) {
        w = word(15 + k);
        if (!is_capital(w)) return 6 + k;
        if ((k == 0 || k == 2) && (w == letter('A') || w == letter('G'))) return 6 + k;
        if (k >= 2 && w == CONVCM.bearing_letters[static_cast<std::size_t>(k - 2)]) return 6 + k;
        CONVCM.bearing_letters[static_cast<std::size_t>(k)] = w;
    }
    return 0;
}

// Reading the command-table file. A record that ends early or is missing,
// and a table that does not fit its arrays, are reported alike.
struct TableFile {
    std::int16_t unit = -1;
    int status = rt::IOS_OK;

    bool record(cmdtable::Words& words, std::size_t count) {
        std::vector<std::uint8_t> bytes;
        status = rt::read_binary(unit, bytes);
        if (status != rt::IOS_OK) return false;
        cmdtable::Words taken(count);
        if (!rt::le::decode(bytes, cmdtable::word_fields, taken)) {
            status = rt::IOS_SHORT_RECORD;
            return false;
        }
        words = std::move(taken);
        return true;
    }
    bool blocks(cmdtable::Words& words, std::size_t count) {
        words.clear();
        cmdtable::Words part;
        for (std::size_t done = 0; done < count; done += cmdtable::kBlockWords) {
            if (!record(part, std::min(cmdtable::kBlockWords, count - done))) return false;
            words.insert(words.end(), part.begin(), part.end());
        }
        return true;
    }
    bool reserved() {
        cmdtable::Words none;
        return record(none, 0);
    }
    bool check(bool ok) {
        if (!ok) status = rt::IOS_BAD_VALUE;
        return ok;
    }
};

// The tables are read into these arrays.
static_assert(std::tuple_size_v<decltype(CMDCM.IK)> == cmdtable::kMaxEntries);
static_assert(std::tuple_size_v<decltype(CMDCM.JK)> == cmdtable::kMaxWords);
static_assert(std::tuple_size_v<decltype(CMDCM.K)> == cmdtable::kMaxCharacters);
static_assert(std::tuple_size_v<decltype(CMDCM.KY)> == cmdtable::kMaxKeys);
static_assert(std::tuple_size_v<decltype(CMDCM.INGTO)> >= cmdtable::kMaxEntries - 1);
static_assert(std::tuple_size_v<decltype(PAGECM.header)> == cmdtable::kHeaderWords - 1);

bool ends_early(int status) {
    return status == rt::IOS_END || status == rt::IOS_SHORT_RECORD || status == rt::IOS_BAD_FRAME ||
           status == rt::IOS_BAD_VALUE;
}

const std::array<std::int16_t, 6> kTableName = packed<6>(cmdtable::kFileName);

// Loads the command tables and the report header line; false when the file
// cannot be read (reported here).
bool load_tables(TableFile& file, cmdtable::Words& printer_name) {
    cmdtable::Tables t;
    if (!cmdtable::records(file, t)) {
        if (ends_early(file.status))
            rt::checked::write_formatted(LINECM.IDSPL, "(' Command file - (',6A2,') can not be read successfully.')",
                                         {rt::Item::words(kTableName)});
        rt::checked::write_list(rt::kScreen,
                                {" KZBEG,KERR= ", file.status, t.count(cmdtable::kN1), t.count(cmdtable::kNCMD),
                                 t.count(cmdtable::kN2), t.count(cmdtable::kN3), t.count(cmdtable::kN4)});
        return false;
    }
    CMDCM = {};
    std::copy(t.ik.begin(), t.ik.end(), CMDCM.IK.begin());
    std::copy(t.jk.begin(), t.jk.end(), CMDCM.JK.begin());
    std::copy(t.k.begin(), t.k.end(), CMDCM.K.begin());
    std::copy(t.ky.begin(), t.ky.end(), CMDCM.KY.begin());
    std::copy(t.ingto.begin(), t.ingto.end(), CMDCM.INGTO.begin());
    CMDCM.NCMD = static_cast<std::int16_t>(t.count(cmdtable::kNCMD));
    CMDCM.half_length = static_cast<std::int16_t>((t.count(cmdtable::kN3) + 1) / 2);
    index_commands();
    PAGECM.header_length = t.header[0];
    std::copy(t.header.begin() + 1, t.header.end(), PAGECM.header.begin());
    printer_name = std::move(t.printer);
    return true;
}

// Opens the printer; when it cannot be opened, says so once and sends the
// reports meant for the printer to the terminal.
void open_printer(std::span<const std::int16_t> name_words) {
    std::string name = rt::fixtext::fit("PRN:", 20);
    A2STRN(name_words, 8, name);
    rt::OpenSpec spec;
    spec.name = name;
    spec.status = rt::Status::Unknown;
    int status = rt::open(UNITCM.NPRNT, spec);
    if (status == rt::IOS_OK) return;
    rt::checked::write_formatted(LINECM.IDSPL,
                                 "(' Could not open printer - (',A,'), Error code=',I3,', reports go to the terminal')",
                                 {std::string(rt::fixtext::trim(name)), status});
    UNITCM.NPRNT = UNITCM.NTERM;
    LINECM.printer = LINECM.IDSPL;
}

void blank_line(std::int16_t unit) { rt::checked::write_formatted(unit, "(1H )", {}); }

}  // namespace

void KZBEG(const StartupArray& PARAM, std::int16_t& NSW) {
    NSW = 1;
    KZHDG({}, 1, 0);
    LINECM.reader_copy = PARAM[0];
    LINECM.printer = PARAM[1];
    LINECM.save_unit = -1;
    LINECM.message_unit = UNITCM.NERMS;
    LINECM.keyboard = UNITCM.NRDR;
    LINECM.IDSPL = UNITCM.NTERM;
    LINECM.input_unit = LINECM.keyboard;
    LINECM.previous_input = LINECM.keyboard;
    LINECM.MOUT = LINECM.IDSPL;
    RUNCM.pause_after_run = PARAM[8];

    if (int bad = apply_letters(PARAM); bad != 0) {
        auto name = a1_words<4>(kLetterNames[bad - 1]);
        rt::checked::write_formatted(
            LINECM.IDSPL, "(2X,'ERROR IN KZPAR.  ',4A1,' = (',A1,')')",
            {rt::Item::words(name), rt::Item::words(std::span(&PARAM[static_cast<std::size_t>(bad + 8)], 1))});
        NSW = 2;
        return;
    }

    TableFile file;
    std::int16_t code = 0;
    auto name = packed_name(cmdtable::kFileName);
    DSKOC(1, name, 0, file.unit, code);
    if (code != kDone) {
        rt::checked::write_formatted(LINECM.IDSPL, "(' Could not open command file - (',6A2,'), Error code=',I3)",
                                     {rt::Item::words(kTableName), code});
        NSW = 2;
        return;
    }
    note_input(file.unit);
    cmdtable::Words printer_name;
    bool loaded = load_tables(file, printer_name);
    DSKOC(8, name, 0, file.unit, code);
    if (!loaded) {
        NSW = 2;
        return;
    }
    open_printer(printer_name);
}

void KZPAR(std::int16_t& NSW) {
    StartupArray param{};
    param[0] = UNITCM.NRDR;
    param[1] = UNITCM.NPRNT;
    param[8] = 0;
    for (int i = 0; i < 9; ++i) param[static_cast<std::size_t>(9 + i)] = letter(kLetters[i]);
    CHARCM(kChSeparator) = CHARCM(kChSemicolon);
    KZBEG(param, NSW);
}

void PALUG(std::int16_t SWOP, std::int16_t& NSW) {
    UNITCM.NRDR = 5;
    UNITCM.NERMS = 6;
    UNITCM.NTERM = 6;
    UNITCM.NPRNT = 1;
    NSW = 1;
    if (SWOP == 1) {
        KZPAR(NSW);
        if (NSW == 2) return;
        std::int16_t unit = UNITCM.NTERM;
        blank_line(unit);
        rt::DateTime start = rt::now();  // one reading for the session's date and time
        svc::TIME(start, SESSCM.hour, SESSCM.minute, SESSCM.second);
        int greeting = SESSCM.hour < 12 ? 0 : SESSCM.hour < 18 ? 1 : 2;
        rt::checked::write_formatted(unit, "(1H ,9A2)",
                                     {rt::Item::words(GRETCM.greetings[static_cast<std::size_t>(greeting)])});
        blank_line(unit);
        PALDD(4, GRETCM.hint, 60);
        blank_line(unit);
        svc::DATE(start, SESSCM.year, SESSCM.month, SESSCM.day);

        // Every start begins an empty log; an old log is lost. Only the job
        // folder's log is replaced: one that the data folder might hold is
        // never written or deleted. The log is a convenience: an old log
        // that cannot be written or deleted (a read-only file) and a log
        // that cannot be made cost one warning, and the session goes on
        // without a log, the old one left as it was.
        FREEU(LOGCM.unit);
        if (rt::find_file("PALVIK.LOG") == rt::Found::Here) {
            rt::OpenSpec old;
            old.name = "PALVIK.LOG";
            old.status = rt::Status::Old;
            if (rt::open(kDeleteUnit, old) == rt::IOS_OK) {
                if (rt::deletable("PALVIK.LOG") == rt::IOS_OK && rt::writable(kDeleteUnit) &&
                    rt::write_formatted(kDeleteUnit, "('  ')", {}) == rt::IOS_OK) {
                    std::int16_t status = 0;
                    DELET(kDeleteUnit, status);
                } else {
                    (void)rt::close(kDeleteUnit);  // kept as it was: nothing was written to it
                }
            }
        }
        rt::OpenSpec log;
        log.name = "PALVIK.LOG";
        log.status = rt::Status::New;
        LOGCM.status = static_cast<std::int16_t>(LOGCM.unit < 0 ? rt::IOS_BAD_UNIT : rt::open(LOGCM.unit, log));
        if (LOGCM.status != 0) {
            if (LOGCM.unit >= 0) {
                UTABCM(LOGCM.unit) = -1;  // a failed open frees its unit
                LOGCM.unit = -1;
            }
            rt::checked::write_formatted(
                unit, "(1X,'- WARNING - PALVIK.LOG CANNOT BE WRITTEN: THIS SESSION IS NOT LOGGED')", {});
        }
        return;
    }
    // The end: date and time, farewell.
    rt::DateTime end = rt::now();
    std::int16_t year = 0;
    svc::DATE(end, year, PAGECM.month, PAGECM.day);
    PAGECM.year = static_cast<std::int16_t>(year % 100);
    svc::TIME(end, PAGECM.hour, PAGECM.minute, PAGECM.second);
    std::int16_t unit = UNITCM.NTERM;
    for (int i = 0; i < 5; ++i) blank_line(unit);
    rt::checked::write_formatted(unit, "(2X,'Good-bye...')", {});
    int farewell = PAGECM.hour <= 12 ? 0 : PAGECM.hour < 18 ? 1 : 2;
    rt::checked::write_formatted(unit, "(1H ,12X,13A2)",
                                 {rt::Item::words(GRETCM.farewells[static_cast<std::size_t>(farewell)])});
    for (int i = 0; i < 6; ++i) blank_line(unit);
}

void end_of_program(bool started) {
    std::int16_t ier = 0;
    if (DEFNCM.unit >= 0) PALVC(6, DEFNCM.name, 8, DEFNCM.unit, 0, ier);
    if (TRAVCM.NTVFL >= 0) PALVC(6, TRAVCM.NAMTV, TRAVCM.NCTVN, TRAVCM.NTVFL, 0, ier);
    std::int16_t none = -1;
    PALVC(5, {}, 0, none, 0, ier);
    delete_execute_copy();
    rt::stop(0, started);
}

}  // namespace palvik
