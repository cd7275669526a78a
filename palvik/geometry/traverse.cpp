/*
 * Opens traverses, keeps the table of measurement codes in a direct-access work file, and edits
 * the list of stored figures. CTVIN creates the work file and leaves its unit in TRAVCM, where the
 * record reads and writes find it. CTRAV resets the traverse state, so azimuths set by CTRBA must
 * come after it. In the figure list, a figure's points are closed by an entry of kEndMark plus the
 * figure number; PALFF finds such a mark, remove_figure_list closes the gap, and
 * set_last_figure_entry records the new end.
 */
#include "palvik/geometry/traverse.h"

#include <cstdlib>
#include <span>
#include <vector>

#include "palvik/core/blocks.h"
#include "palvik/core/command_numbers.h"
#include "palvik/core/fileserv.h"
#include "palvik/core/figures.h"
#include "palvik/core/jobfiles.h"
#include "palvik/core/primitives.h"
#include "palvik/core/reports.h"
#include "palvik/core/trace.h"
#include "palvik/geometry/cogo.h"
#include "runtime/checked.h"
#include "runtime/fields.h"
#include "runtime/units.h"

namespace palvik {

namespace {

constexpr std::string_view kWorkFile = "work file";

// The factors written when the work file is made: angle codes 2 to 7 (W1 to
// W4), direction codes 8 to 13 (W1 to W5), taping codes 2 to 4 and
// electronic codes 5 to 7 (W1 to W3).
constexpr double kAngleDefaults[6][4] = {
    {30, 2, 0.01, 0.05}, {30, 3, 0.01, 0.05}, {30, 4, 0.01, 0.05},
    {15, 2, 0.01, 0.05}, {15, 3, 0.01, 0.05}, {15, 4, 0.01, 0.05},
};
constexpr double kDirectionDefaults[6][5] = {
    {1, 2, 5, 4, 0.005}, {1, 4, 5, 8, 0.005}, {1, 8, 5, 16, 0.02},
    {0.3, 4, 2, 8, 0.02}, {0.3, 8, 2, 16, 0.02}, {0.3, 16, 2, 32, 0.02},
};
constexpr double kDistanceDefaults[6][3] = {
    {0.01, 0.03, 1}, {0.01, 0.02, 2}, {0.01, 0.015, 3}, {0.033, 2, 1}, {0.033, 2, 2}, {0.033, 2, 3},
};

template <std::size_t N>
WorkRecord code_record(int code, const double (&factors)[N]) {
    WorkRecord r;
    r.word = static_cast<std::int16_t>(code);
    for (std::size_t i = 0; i < N; ++i) r.reals[i] = factors[i];
    return r;
}

void range_message(int code) { traverse_error("(2X,'SELECTED CODE ',I2,' IS NOT IN VALID RANGE')", {code}); }

// The code of field 1, its fraction cut off (a code too large for a word is
// outside every range).
int code_of_field1() {
    // The range is tested before the cast because converting a double that does not fit an int is
    // undefined. 7.9 gives 7 and 250 gives 99.
    const double v = DATACM.rdata(1);
    return v > -100.0 && v < 100.0 ? static_cast<int>(v) : 99;
}

// One block of a code listing: its head and the line of each code, with
// the code and its first FACTORS factors.
struct CodeListing {
    std::int16_t blank_lines;
    std::string_view head;
    std::string_view line;
    // These are record numbers, not codes: distance code 2 is looked for in record 14, so they
    // must agree with the code + kDistanceCodeRecords used when writing. The count of factors must
    // match the F fields in the line layout.
    int first_record, last_record, factors;
};
// The angle and direction codes (168), then the taping and electronic
// distance codes (169).
constexpr CodeListing kListings[4] = {
    {1,
     "(10X,'VERNIER',7X,'ANGLE',6X,'CENTERING',3X,'TEMP GRADIENT'/10X,'READ TO',4X,'MEASUREMENT',5X,'ERROR',5X,"
     "'ACROSS SIGHT'/3X,'CODE  (SECONDS)',5X,'REPEATED',5X,'(FEET)',6X,'(DEG. F/FT)'/'  ')",
     "(4X,I2,5X,F5.2,10X,F3.0,7X,F6.4,7X,F7.4/'  ')", 2, 7, 4},
    {2,
     "(12X,'CIRCLE    NO. OF CIRCLE    READING','    READINGS    CENTERING'/12X,'ERROR',7X,'POSITIONS',7X,'ERROR',"
     "5X,'MADE PER',6X,'ERROR'/3X,'CODE   (SECONDS)',7X,'USED',8X,'(SECONDS)   DIRECTION    (FEET)'/'  ')",
     "(4X,I2,6X,F5.2,9X,F3.0,10X,F5.2,8X,F3.0,7X,F6.4/'  ')", 8, 13, 5},
    {1,
     "(10X,'TENSION RATE     READING    NUMBER OF'/10X,'    ERROR       VARIANCE      TIMES'/2X,'CODE   "
     "(FEET/100 FT)   AT 100 FT     CHAINED'/'  ')",
     "(3X,I2,8X,F6.4,8X,F6.4,7X,F3.0/'  ')", 14, 16, 3},
    {2,
     "(11X,'INSTRUMENT AND   INSTRUMENT    NUMBER OF'/12X,'READING ERROR',4X,'ACCURACY    TIMES LINE'/2X,'CODE',"
     "9X,'(FEET)',10X,'(PPM)',6X,'MEASURED'/'  ')",
     "(3X,I2,9X,F6.4,9X,F5.2,9X,F3.0/'  ')", 17, 19, 3},
};

void list_codes(std::span<const CodeListing> blocks) {
    const int out = LINECM.MOUT;
    for (const auto& b : blocks) {
        PALHD(b.blank_lines, 4);
        rt::checked::write_formatted(out, b.head, {});
        for (int rec = b.first_record; rec <= b.last_record; ++rec) {
            const WorkRecord r = read_work_record(rec);
            std::vector<rt::Item> items{r.word};
            for (int f = 0; f < b.factors; ++f) items.emplace_back(r.reals[static_cast<std::size_t>(f)]);
            PALHD(0, 2);
            rt::checked::write_formatted(out, b.line, items);
        }
    }
}

}  // namespace

WorkRecord read_work_record(int N) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(TRAVCM.NBPTV));
    rt::checked::read_direct(TRAVCM.NTVFL, N, bytes, kWorkFile);
    WorkRecord r;
    rt::le::decode(bytes, work_record_fields, r);
    return r;
}

void write_work_record(int N, const WorkRecord& R) {
    rt::checked::write_direct(TRAVCM.NTVFL, N, rt::le::encode(work_record_fields, R), kWorkFile);
}

void CTVIN() {
    auto& T = TRAVCM;
    trace("(' =CTVIN ENTRY=  NAMTV=',4A2,', NCTVN=',I2)", {rt::Item::words(T.NAMTV), T.NCTVN});
    std::int16_t ier = 0, unit = -1;
    PALVC(6, T.NAMTV, T.NCTVN, unit, 0, ier);
    unit = -1;
    PALVC(3, T.NAMTV, T.NCTVN, unit, T.NBPTV, ier);
    if (ier != 0) {
        // Nothing can be kept: said so; the next traverse command tries again.
        traverse_error("(2X,4A2,' CAN NOT BE CREATED')", {rt::Item::words(T.NAMTV)});
        trace("(' =CTVIN EXIT=')");
        return;
    }
    // Set before the loops, since write_work_record takes its unit from TRAVCM. After a failure
    // above, NTVFL keeps its former value.
    T.NTVFL = unit;
    for (int code = 2; code <= 7; ++code) write_work_record(code, code_record(code, kAngleDefaults[code - 2]));
    for (int code = 8; code <= 13; ++code) write_work_record(code, code_record(code, kDirectionDefaults[code - 8]));
    // Distance codes reuse the numbers 2 to 7, so kDistanceCodeRecords moves them past the angle
    // and direction records.
    for (int code = 2; code <= 7; ++code)
        write_work_record(code + kDistanceCodeRecords, code_record(code, kDistanceDefaults[code - 2]));
    trace("(' =CTVIN EXIT=')");
}

void CTRAV() {
    auto& T = TRAVCM;
    trace("(' =CTRAV ENTRY=')");
    // Cleared first so that an early return leaves no traverse open, even if one was open before.
    T.ITVSW = kNoTraverse;
    const double given = DATACM.rdata(2);
    // 0.7 is cut to 0 and counts as omitted; a value outside the limits becomes 99999, more than a
    // 16-bit figure number can hold.
    const int fig = given > -1.0E5 && given < 1.0E5 ? static_cast<int>(given) : 99999;
    if (fig <= 0) {
        T.NFIG = first_free_figure();
        T.figure_mode = 1;
        if (T.NFIG == 0) {
            traverse_error("(2X,'FIG NUM OMITTED')");
            trace("(' =CTRAV EXIT= ITVSW=',I2)", {T.ITVSW});
            return;
        }
    } else if (fig > LIMTCM.highest_figure) {
        traverse_error("(2X,'FIG ',I6,' IS OUTSIDE THE VAILD RANGE OF FIG NUMBERS')", {fig});
        trace("(' =CTRAV EXIT= ITVSW=',I2)", {T.ITVSW});
        return;
    } else {
        T.NFIG = static_cast<std::int16_t>(fig);
        T.figure_mode = 2;
        std::int16_t nfgad = 0, nprad = 0, found = 0;
        PALFF(T.NFIG, nfgad, nprad, found);
        if (found == 2) {
            PALHD(1, 1);
            rt::checked::write_formatted(LINECM.MOUT, "(2X,'...WARNING: A FIGURE ',I5,' IS ALREADY STORED')", {T.NFIG});
        }
    }
    T.ITVSW = kTraverseOpen;
    T.NPTS = 0;
    // Starting values until CTRBA replaces them; kNull marks the second reference and the closing
    // azimuth as not given.
    T.AZLST = -CONVCM.zero_offset;
    T.second_reference = kNull;
    T.AZCLS = kNull;
    trace("(' =CTRAV EXIT= ITVSW=',I2)", {T.ITVSW});
}

void CTRWT() {
    auto& D = DATACM;
    trace("(' =CTRWT= CODE=',F4.0/' FACTORS=',F12.7,1X,F12.7,1X,F12.7,1X,F12.7,1X,F12.7)",
          {D.rdata(1), D.rdata(2), D.rdata(3), D.rdata(4), D.rdata(5), D.rdata(7)});
    const int command = D.NMCMD;
    if (command == cmd::kSetAngleCode) {
        const int code = code_of_field1();
        if (code < kFirstAngleCode || code > kLastDirectionCode) {
            range_message(code);
        } else if (D.ND != (code <= 7 ? 5 : 7)) {
            // Codes up to 7 need five fields, the code and four factors. Direction codes need
            // seven, because their fifth factor is in field 7; field 6 is not used.
            traverse_error("(2X,'INCORRECT NUMBER OF PARAMETERS ENTERED')");
        } else {
            WorkRecord r;
            r.word = static_cast<std::int16_t>(code);
            r.reals[0] = D.rdata(2);
            r.reals[1] = D.rdata(3);
            r.reals[2] = D.rdata(4);
            r.reals[3] = D.rdata(5);
            r.reals[4] = D.rdata(7);
            write_work_record(code, r);
        }
    } else if (command == cmd::kSetDistanceCode) {
        const int code = code_of_field1();
        if (code < 2 || code > 7) {
            range_message(code);
        } else {
            WorkRecord r;
            r.word = static_cast<std::int16_t>(code);
            r.reals[0] = D.rdata(2);
            r.reals[1] = D.rdata(3);
            r.reals[2] = D.rdata(4);
            write_work_record(code + kDistanceCodeRecords, r);
        }
    } else if (command == cmd::kListAngleCodes) {
        list_codes(std::span(kListings).first(2));
    } else if (command == cmd::kListDistanceCodes) {
        list_codes(std::span(kListings).last(2));
    }
    trace("(' =CTRWT=')");
}

void CTRBA() {
    auto& D = DATACM;
    trace("(' =CTRBA= ')");
    // Commands 145 and 146 give variants 1 and 2; other numbers change nothing. With fewer than
    // three fields, variant 1 leaves AZCLS as it was.
    const int variant = D.NMCMD - 144;
    if (variant == 1) {
        TRAVCM.AZLST = D.rdata(1);
        if (D.ND >= 3) TRAVCM.AZCLS = D.rdata(3);
    } else if (variant == 2) {
        TRAVCM.second_reference = D.rdata(1);
    }
    trace("(' =CTRBA=')");
}

// Walks the entries up to last_working_entry, remembering the end mark passed last. With entries
// 11, 12, kEndMark+3, 21, 22, kEndMark+5, a search for 5 gives NFGAD 6, NPRAD 3 and IFDSW 2, so
// the figure occupies entries 4 to 6. If the number is absent, IFDSW is 1, NFGAD is 0 and NPRAD is
// the last mark in the list, or 0 if there is none.
void PALFF(std::int16_t NFIG, std::int16_t& NFGAD, std::int16_t& NPRAD, std::int16_t& IFDSW) {
    NFGAD = 0;
    NPRAD = 0;
    IFDSW = 1;
    for (std::int16_t k = 1; k <= JOBCM.last_working_entry; ++k) {
        const std::int16_t e = figure_entry(k);
        if (e < kEndMark) continue;
        if (e - kEndMark == NFIG) {
            NFGAD = k;
            IFDSW = 2;
            break;
        }
        NPRAD = k;
    }
    trace("(' ..PALFF.. NFIG=',I5,', NFGAD=',I5,', NPRAD=',I5,', IFDSW=',I2)", {NFIG, NFGAD, NPRAD, IFDSW});
}

// Copies entries IREC1 to IRECN to NREC1 onwards and returns the last position filled: 7 to 9
// moved to 4 gives 6. Starting from the lowest entry suits an overlapping move to lower positions;
// an overlapping move to higher ones would read entries already overwritten. An empty range moved
// elsewhere gives NREC1 - 1.
void PALFS(std::int16_t IREC1, std::int16_t IRECN, std::int16_t NREC1, std::int16_t& NRECN) {
    NRECN = IRECN;
    if (NREC1 != IREC1) {
        NRECN = static_cast<std::int16_t>(NREC1 - 1);
        for (std::int16_t i = IREC1; i <= IRECN; ++i) {
            NRECN = static_cast<std::int16_t>(NREC1 + (i - IREC1));
            set_figure_entry(NRECN, figure_entry(i));
        }
    }
    trace("(' ..PALFS.. IREC1=',I5,', IRECN=',I5,', NREC1=',I5,', NRECN=',I5)", {IREC1, IRECN, NREC1, NRECN});
}

std::int16_t first_free_figure() {
    std::vector<bool> taken(static_cast<std::size_t>(LIMTCM.highest_figure) + 1, false);
    for (std::int16_t k = 1; k <= JOBCM.last_working_entry; ++k) {
        const int e = figure_entry(k) - kEndMark;
        // Point entries lie below kEndMark and give a negative e, so only end marks count.
        if (e >= 1 && e <= LIMTCM.highest_figure) taken[static_cast<std::size_t>(e)] = true;
    }
    for (int n = 1; n <= LIMTCM.highest_figure; ++n)
        if (!taken[static_cast<std::size_t>(n)]) return static_cast<std::int16_t>(n);
    return 0;
}

// Takes the two positions PALFF returned; L is the last entry in use. With NPRAD 3, NFGAD 6 and L
// 8, entries 7 and 8 move to 4 and 5, the result is 5, and ZERO_FREED clears 6 to 8. If the figure
// is the last one, nothing moves and NPRAD is returned. JOBCM is not updated here, so the new end
// must be recorded separately.
std::int16_t remove_figure_list(std::int16_t NFGAD, std::int16_t NPRAD, std::int16_t L, bool ZERO_FREED) {
    std::int16_t last = NPRAD;
    if (L > NFGAD) PALFS(static_cast<std::int16_t>(NFGAD + 1), L, static_cast<std::int16_t>(NPRAD + 1), last);
    if (ZERO_FREED)
        for (std::int16_t k = static_cast<std::int16_t>(last + 1); k <= L; ++k) set_figure_entry(k, 0);
    return last;
}

// Keeps the stored record and the three JOBCM fields equal. PALFF and first_free_figure search
// only up to last_working_entry, so they no longer see entries beyond L.
void set_last_figure_entry(std::int16_t L) {
    set_figure_record(JOBCM.slot, kRecLFGAD, L);
    JOBCM.LFGAD = L;
    JOBCM.last_stored_entry = L;
    JOBCM.last_working_entry = L;
}

TraverseBearing traverse_bearing(double internal_azimuth) {
    const Bearing b = to_bearing(user_azimuth(internal_azimuth));
    return {{b.first}, {b.second}, b.angle.degrees, b.angle.minutes, b.angle.seconds};
}

double closure_ratio(double PERIMETER, double DISTANCE) {
    // A perimeter of 5000 and a distance of 0.25 give 20000; a zero distance gives kNull instead
    // of a division by zero.
    return DISTANCE > 0.0 ? PERIMETER / DISTANCE : kNull;
}

// TRAVCM.perimeter serves as the distance in the ratio, and the argument PERIMETER is divided by
// it. LAYOUT must take seven items in the order passed below.
void closing_course_lines(std::string_view LAYOUT, double PERIMETER) {
    const TraverseBearing b = traverse_bearing(TRAVCM.closing_azimuth);
    PALHD(1, 4);
    rt::checked::write_formatted(LINECM.MOUT, LAYOUT,
                                 {TRAVCM.perimeter, rt::Item::words(b.first), b.degrees, b.minutes, b.seconds,
                                  rt::Item::words(b.second), closure_ratio(PERIMETER, TRAVCM.perimeter)});
}

// Returns normally after the message, so a caller that must stop has to return by itself, as CTRAV
// does.
void traverse_error(std::string_view LAYOUT, std::initializer_list<rt::Item> ITEMS) {
    PALER(1);
    rt::checked::write_formatted(LINECM.MOUT, LAYOUT, ITEMS);
}

// PALFA fetches with 1 and stores with 2, in both cases for the job in JOBCM.slot.
std::int16_t figure_entry(std::int16_t K) {
    std::int16_t v = 0;
    PALFA(JOBCM.slot, 1, K, v);
    return v;
}

void set_figure_entry(std::int16_t K, std::int16_t VALUE) { PALFA(JOBCM.slot, 2, K, VALUE); }

}  // namespace palvik
