#include "palvik/exec/housekeeping.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "palvik/core/blocks.h"
#include "palvik/core/chars.h"
#include "palvik/core/command_numbers.h"
#include "palvik/core/figures.h"
#include "palvik/core/jobfiles.h"
#include "palvik/core/reports.h"
#include "palvik/exec/runtable.h"
#include "palvik/geometry/figstore.h"
#include "palvik/vertical/plotsetup.h"
#include "runtime/checked.h"
#include "runtime/fields.h"
#include "runtime/stop.h"
#include "runtime/units.h"

namespace palvik {

namespace {

constexpr std::int16_t kCurrent = 1, kOther = 2, kDestination = 3;
// PALCT deletes a table for the numbers from the delete command to this one,
// and assigns one above it.
constexpr std::int16_t kLastDeleteNumber = 77;

bool run_active() { return RUNCM.run_switch == 0; }
std::int16_t current_table() { return JOBTCM.table[0]; }

// Closes a table opened for a command; a station file that its opening had
// to create (empty) is deleted again.
void close_table(std::int16_t slot, std::int16_t table, bool new_station_file) {
    std::int16_t ier = 0;
    PALTB(new_station_file ? 6 : 3, slot, table, ier);
}

const auto kTableText = packed<5>("  ...TABLE");
const auto kNotExecuted = packed<7>(" NOT EXECUTED ");

// "  ...TABLE" and the number, then a text of up to eight characters.
void table_line(std::int16_t table, std::string_view text) {
    auto words = packed<4>(text);
    PALHD(0, 1);
    rt::checked::write_formatted(LINECM.MOUT, "(5A2,I5,1X,4A2)",
                                 {rt::Item::words(kTableText), table, rt::Item::words(words)});
}

// The refusal line of delete and assign.
void refused(std::string_view what, std::int16_t table) {
    auto words = packed<3>(what);
    PALHD(0, 1);
    rt::checked::write_formatted(LINECM.MOUT, "('  ...',3A2,' TABLE',I5,7A2)",
                                 {rt::Item::words(words), table, rt::Item::words(kNotExecuted)});
}

// The number of points a list names, counted over its ranges.
int list_length(std::int16_t start) {
    std::int16_t pos = start, first = 0, last = 0, step = 0;
    int count = 0;
    for (;;) {
        KZFRG(pos, first, last, step);
        if (step == 0) return count;
        count += std::max(0, (last - first) * step + 1);
    }
}

// The pause, with the text of the command line when one follows.
void pause_command() {
    auto& L = LINECM;
    if (DATACM.ND >= 2 && DATACM.rdata(2) >= 1) {
        int from = static_cast<int>(DATACM.rdata(2)), to = L.LCOL;
        // The text ends before a further command that shares the line.
        for (int col = from; col <= to; ++col)
            if (L.line(col) == CHARCM(kChSeparator)) to = col - 1;
        while (to >= from && L.line(to) == CHARCM(kChBlank)) --to;
        if (to > from && (L.line(to) == CHARCM(kChQuote) || L.line(to) == CHARCM(kChDQuote))) --to;
        if (to >= from) {
            PALHD(0, 1);
            rt::checked::write_formatted(
                L.MOUT, "(10X,80A1)",
                {rt::Item::words(std::span<const std::int16_t>(L.LINE).subspan(
                    static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from + 1)))});
        }
    }
    PALHD(0, 1);
    rt::checked::write_formatted(L.MOUT, "(' ...PALV PAUSE')", {});
    rt::checked::flush_all();
    rt::pause("");
    if (RUNCM.run_switch < 0) RUNCM.run_switch = 1;
}

void list_tables() {
    if (!run_active() || LINECM.listing_switch < 0) return;
    std::int16_t pos = DATACM.integer(1), first = 0, last = 0, step = 0;
    bool headed = false;
    for (;;) {
        KZFRG(pos, first, last, step);
        if (step == 0) return;
        const int a = std::min<int>(first, 1000), b = std::min<int>(last, 1000);
        for (int t = a; step > 0 ? t <= b : t >= b; t += step) {
            const std::int16_t table = table_number(static_cast<std::int16_t>(t));
            if (table == current_table()) continue;
            std::int16_t ier = 0;
            PALTB(-1, kOther, table, ier);
            if (table_failed(ier)) continue;
            const bool new_station_file = ier == 3;
            std::int16_t stations = new_station_file ? 0 : static_cast<std::int16_t>(station_count(kOther) - 1);
            if (!headed) {
                PALHD(1, 5);
                rt::checked::write_formatted(
                    LINECM.MOUT,
                    "(4X,' TABLE',5X,'  JOB',5X,'HIGHEST',5X,'    FILE SIZE IN RECORDS',/4X,'NUMBER',5X,"
                    "'NUMBER',4X,' POINT ',5X,'FIGURE FILE     STATION FILE',/1X)",
                    {});
                headed = true;
            }
            PALHD(0, 2);
            rt::checked::write_formatted(LINECM.MOUT, "(5X,I4,2X,2I6,2X,I5,9X,I5,11X,I5,/1X)",
                                         {table, figure_record(kOther, kRecOwner1), figure_record(kOther, kRecOwner2),
                                          figure_record(kOther, kRecLCDAD), figure_record(kOther, kRecLFGAD),
                                          std::max<std::int16_t>(stations, 0)});
            close_table(kOther, table, new_station_file);
            KZINT();
            if (INTRCM.go_on < 0) return;
        }
    }
}

// A symbol size in hundredths; false (and the warning) when out of range.
bool symbol_size(double value, int limit, const char* layout, std::int16_t& size) {
    // Checked on the real before it is cut to an integer: below zero is out
    // of range whatever the truncation, and so is a value too large for one.
    const double hundredths = std::trunc(value * 100.0 + 0.5);
    if (value * 100.0 + 0.5 >= 0.0 && hundredths <= limit) {
        size = static_cast<std::int16_t>(hundredths);
        return true;
    }
    PALER(0);
    rt::checked::write_formatted(LINECM.MOUT, layout, {value});
    return false;
}

void symbol_sizes() {
    auto& s = PLOTCM.symbol_sizes;  // cross, number, CC cross, CC number
    auto& D = DATACM;
    if (!symbol_size(D.rdata(1), 100, "(2X,'INVALID CROSS SIZE',F10.4)", s[0])) s[0] = 10;
    if (!symbol_size(D.rdata(2), 10, "(2X,'INVALID NUMBER SIZE',F10.4)", s[1])) s[1] = 10;
    if (D.ND >= 3) {
        if (!symbol_size(D.rdata(3), 100, "(2X,'INVALID CC CROSS SIZE',F10.4)", s[2])) s[2] = s[0];
        if (!symbol_size(D.rdata(4), 10, "(2X,'INVALID CC NUMBER SIZE',F10.4)", s[3])) s[3] = s[1];
    } else {
        s[2] = s[0];
        s[3] = s[1];
    }
}

// Lowers the highest point past undefined points, down to the origin.
void trim_highest_point() {
    auto& J = JOBCM;
    while (J.LCDAD > 0) {
        std::int16_t iex = 0;
        PNTCM.NBF = J.LCDAD;
        PALPD(1, 1, kCurrent, iex);
        if (iex == 1) break;
        --J.LCDAD;
    }
    if (J.LCDAD <= 0) set_figure_record(kCurrent, kRecLCDAD, J.LCDAD);
}

void clear_range(int first, int last) {
    const int high = JOBCM.LCDAD;
    if (first > high) return;
    last = std::min(last, high);
    for (int n = first; n <= last; ++n) {
        std::int16_t iex = 0;
        PNTCM.NBF = static_cast<std::int16_t>(n);
        PALPD(1, 1, kCurrent, iex);
        if (iex != 1) continue;  // undefined points are left alone
        switch (DATACM.NMCMD) {
            case cmd::kErasePoints:
            case cmd::kEraseListedPoints: PALPD(3, 1, kCurrent, iex); continue;
            case cmd::kEraseElevations: PNTCM.elevation = kNull; break;
            case cmd::kEraseStations: PNTCM.station = PNTCM.offset = PNTCM.vc_length = kNull; break;
            default: PNTCM.x = PNTCM.y = kNull; break;  // the coordinates, 51 and 87
        }
        PALPD(2, 1, kCurrent, iex);
    }
}

// Closes the current table as the end of a run leaves it (origin and page
// number written) and opens it again; copying onto it reloads the job's
// state as a start of run does.
void close_current() {
    write_job_origin();
    set_figure_record(kCurrent, kRecPage, PAGECM.NPAGE);
    std::int16_t ier = 0;
    PALTB(3, kCurrent, current_table(), ier);
}

void copy_table() {
    const std::int16_t source = table_number(DATACM.integer(1)), destination = table_number(DATACM.integer(2));
    const std::array<std::int16_t, 2> job = {DATACM.integer(3), DATACM.integer(4)};
    const std::int16_t current = current_table();
    close_current();
    bool source_open = false, source_new_stations = false, destination_open = false;
    auto finish = [&](bool done) {
        if (destination_open) close_table(kDestination, destination, source_new_stations);
        if (source_open) close_table(kOther, source, source_new_stations);
        if (!done) {
            PALHD(0, 1);
            rt::checked::write_formatted(LINECM.MOUT, "('  ...COPY TABLE',I5,7A2)",
                                         {source, rt::Item::words(kNotExecuted)});
        }
        std::int16_t ier = 0;
        PALTB(-1, kCurrent, current, ier);
        if (ier == 3) {  // its station file was made anew: point 0's record first, as a start of run does
            write_station_header(kCurrent, 1);
            write_station_record(kCurrent, 1, 0, kNull, kNull, kNull);
        }
        if (done && destination == current) load_job_state();
    };

    std::int16_t ier = 0, matsw = 0;
    PALTB(1, kOther, source, ier);
    if (table_failed(ier)) return finish(false);
    source_open = true;
    source_new_stations = ier == 3;
    PALCJ(2, kOther, job, matsw);
    if (matsw != 1) return finish(false);
    if (destination == source) {
        PALER(1);
        rt::checked::write_formatted(LINECM.MOUT, "(2X,'TABLE',I4,' CANNOT BE COPIED ONTO ITSELF')", {source});
        return finish(false);
    }
    // An existing destination must belong to the job too; it is replaced.
    PALTB(-1, kDestination, destination, ier);
    if (ier == kTableRefused) return finish(false);  // there, and not to be replaced
    if (ier != 2) {
        PALCJ(2, kDestination, job, matsw);
        if (matsw != 1) {
            close_table(kDestination, destination, ier == 3);
            return finish(false);
        }
        PALTB(4, kDestination, destination, ier);
    }
    PALTB(2, kDestination, destination, ier);
    if (table_failed(ier)) return finish(false);
    destination_open = true;

    copy_job_file(kOther, kDestination, 2, 1);
    copy_job_file(kOther, kDestination, 1, 1);
    set_figure_record(kDestination, 1, destination);
    set_figure_record(kDestination, kRecOwner1, job[0]);
    set_figure_record(kDestination, kRecOwner2, job[1]);
    if (!source_new_stations) {
        // The header names the destination and the run's job, with the
        // source's count; the station records follow as they are.
        std::vector<std::uint8_t> header(kStationRecordBytes);
        StationHeader h;
        const int status = rt::read_direct(job_unit(kOther, 3), 1, header);
        if (status != rt::IOS_OK && status != rt::IOS_PAST_END) rt::io_failure("read", "job file");
        if (status == rt::IOS_OK && rt::le::decode(header, station_header_fields, h)) {
            h.table = destination;
            h.owner = JOBTCM.job;
            header = rt::le::encode(station_header_fields, h);
            rt::checked::write_direct(job_unit(kDestination, 3), 1, header);
            copy_job_file(kOther, kDestination, 3, 2);
        }
    }
    PALHD(0, 1);
    rt::checked::write_formatted(LINECM.MOUT, "(5A2,I5,' COPIED TO TABLE',I5)",
                                 {rt::Item::words(kTableText), source, destination});
    finish(true);
}

void delete_table() {
    const std::int16_t table = table_number(DATACM.integer(1));
    const std::array<std::int16_t, 2> job = {DATACM.integer(2), DATACM.integer(3)};
    if (table == current_table()) {
        PALER(1);
        PALHD(0, 1);
        rt::checked::write_formatted(LINECM.MOUT, "(5A2,I5,' IS OPEN')", {rt::Item::words(kTableText), table});
        return refused("DELETE", table);
    }
    std::int16_t ier = 0, matsw = 0;
    PALTB(1, kOther, table, ier);
    if (table_failed(ier)) return refused("DELETE", table);
    PALCJ(2, kOther, job, matsw);
    if (matsw != 1) {
        close_table(kOther, table, ier == 3);
        return refused("DELETE", table);
    }
    PALTB(4, kOther, table, ier);
    table_line(table, "DELETED");
}

void assign_table() {
    const std::int16_t table = table_number(DATACM.integer(1));
    const std::array<std::int16_t, 2> job = {DATACM.integer(2), DATACM.integer(3)};
    const bool six = DATACM.ND >= 6;
    std::int16_t slot = kCurrent, ier = 0, matsw = 0;
    bool new_station_file = false;
    std::array<std::int16_t, 2> owner = six ? std::array<std::int16_t, 2>{DATACM.integer(5), DATACM.integer(6)} : job;
    if (table != current_table()) {
        if (!six) return refused("ASSIGN", table);
        slot = kOther;
        PALTB(1, kOther, table, ier);
        if (table_failed(ier)) return refused("ASSIGN", table);
        new_station_file = ier == 3;
        PALCJ(2, kOther, job, matsw);
        if (matsw != 1) {
            close_table(kOther, table, new_station_file);
            return refused("ASSIGN", table);
        }
    }
    set_figure_record(slot, kRecOwner1, owner[0]);
    set_figure_record(slot, kRecOwner2, owner[1]);
    if (!new_station_file)
        write_station_header(slot, slot == kCurrent ? JOBCM.LSTAD : station_count(slot));
    table_line(table, "ASSIGNED");
    if (slot == kOther) close_table(kOther, table, new_station_file);
}

}  // namespace

void PALLP() {
    const std::int16_t n = DATACM.NMCMD;
    if (n < cmd::kListTables) return pause_command();
    if (n == cmd::kListTables) return list_tables();
    symbol_sizes();
}

void PALDL() {
    auto& L = LINECM;
    if (DATACM.NMCMD == cmd::kErasePoints) {
        const int first = DATACM.integer(1), last = DATACM.integer(2);
        int col = L.NCOL;
        while (col <= L.LCOL && L.line(col) == CHARCM(kChBlank)) ++col;
        // Words that followed the numbers (which the checker has kept for a
        // further command) are part of this line too, unless a separator
        // parted them from it.
        const bool words_after = L.MCOL > 0 && L.line(L.LCOL) != CHARCM(kChSeparator);
        const bool text_after =
            words_after || (col <= L.LCOL && L.line(col) != CHARCM(kChStar) && L.line(col) != CHARCM(kChSlash));
        if (words_after) L.MCOL = 0;
        if (first <= 0 || last < first || last > LIMTCM.highest_point || text_after) {
            PALER(1);
            rt::checked::write_formatted(L.MOUT, "(2X,'INVALID CLEAR ADDRESS')", {});
            return;
        }
        clear_range(first, last);
    } else {
        std::int16_t pos = DATACM.integer(1), first = 0, last = 0, step = 0;
        for (;;) {
            KZFRG(pos, first, last, step);
            if (step == 0) break;
            if ((last - first) * step < 0) continue;  // a run back to the point before it is empty
            clear_range(std::min(first, last), std::max(first, last));
        }
    }
    trim_highest_point();
}

void PALCT() {
    const std::int16_t n = DATACM.NMCMD;
    if (n < cmd::kDeleteTable) return copy_table();
    if (n <= kLastDeleteNumber) return delete_table();
    assign_table();
}

namespace {

// Figures from the table in slot 2: figure n of the source list is copied
// after the working area and stored as figure m of the destination list,
// pair by pair; the point numbers inside are not changed.
void copy_figures(std::int16_t target, std::int16_t source_list) {
    const std::int16_t source_entries = figure_record(kOther, kRecLFGAD);
    std::int16_t qloc = target, m = 0, qind = 0, ploc = source_list, n = 0, pind = 0;
    for (;;) {
        KZFIG(qloc, m, qind);
        KZFIG(ploc, n, pind);
        if (m >= kEndMark || n >= kEndMark) return;
        const std::int16_t start = find_figure(n, kOther, source_entries);
        if (start == 0) {
            PALER(1);
            rt::checked::write_formatted(LINECM.MOUT, "(2X,'UNDEFINED FIGURE',I6)", {n});
        } else {
            const std::int16_t working = JOBCM.last_working_entry;
            JOBCM.entries_refused = false;
            for (std::int16_t k = start;; ++k) {
                std::int16_t e = 0;
                PALFA(kOther, 1, k, e);
                append_working_entry(e >= kEndMark ? kEndMark : e);
                if (e >= kEndMark) break;
            }
            if (JOBCM.entries_refused) {  // the figure is not copied, nor any after it
                JOBCM.last_working_entry = working;
                return figure_file_full();
            }
            DATACM.rdata(1) = m;
            KZSLF(1);
        }
        KZINT();
        if (INTRCM.go_on < 0) return;
    }
}

}  // namespace

void KZGCF(std::int16_t& IDLSW) {
    IDLSW = 1;
    const std::int16_t target = DATACM.integer(1);
    const std::int16_t source_list = DATACM.integer(2);
    const std::int16_t source = table_number(DATACM.integer(3));
    // The current table is never the source, whatever the lists (it cannot
    // be open in a second slot beside itself).
    if (source == current_table()) {
        PALER(0);
        rt::checked::write_formatted(LINECM.MOUT, "(2X,'THIS RUN IS ALREADY USING TABLE',I4)", {source});
        return;
    }
    if (DATACM.rdata(1) != DATACM.rdata(2)) {
        if (list_length(target) != list_length(source_list)) {
            PALER(1);
            rt::checked::write_formatted(LINECM.MOUT, "(2X,'THESE FIGURES HAVE DIFFERENT LENGTHS')", {});
            return;
        }
    }
    std::int16_t ier = 0;
    PALTB(1, kOther, source, ier);
    if (table_failed(ier)) return;
    const bool new_station_file = ier == 3;
    if (DATACM.NMCMD == cmd::kFetchFigures) {
        copy_figures(target, source_list);
        close_table(kOther, source, new_station_file);
        IDLSW = 2;  // the number lists and the replaced figures go at the end
        return;
    }

    // The source's origin; an empty current table takes it over.
    std::int16_t iex = 0;
    PALPD(-1, 1, kOther, iex);
    const double sx = PNTCM.x < kNull ? PNTCM.x : 0.0, sy = PNTCM.y < kNull ? PNTCM.y : 0.0;
    if (JOBCM.LCDAD <= 0) {
        JOBCM.origin_x = sx;
        JOBCM.origin_y = sy;
    }
    const double dx = sx - JOBCM.origin_x, dy = sy - JOBCM.origin_y;
    const std::int16_t source_high = figure_record(kOther, kRecLCDAD);
    const bool whole = DATACM.NMCMD > cmd::kFetchFigures;

    std::int16_t qloc = target, q = 0, qind = 0, ploc = source_list, p = 0, pind = 0;
    for (;;) {
        KZFIG(qloc, q, qind);
        KZFIG(ploc, p, pind);
        if (q >= kEndMark || p >= kEndMark || p > source_high) break;
        PNTCM.NBF = p;
        PALPD(1, 1, kOther, iex);
        if (iex != 1) {
            PNTCM.NBF = q;
            PALPD(3, 1, kCurrent, iex);
        } else if (whole) {
            struct PNTCM point = PNTCM;
            PALPP(q, point.x + dx, point.y + dy, point.elevation, point.station, point.offset, point.vc_length, iex);
        } else {
            const double x = PNTCM.x + dx, y = PNTCM.y + dy;
            PNTCM.NBF = q;
            PALPD(1, 1, kCurrent, iex);
            PNTCM.x = x;
            PNTCM.y = y;
            PALPD(2, 2, kCurrent, iex);
        }
        KZINT();
        if (INTRCM.go_on < 0) break;
    }
    close_table(kOther, source, new_station_file);
}

void PALSC() {
    auto& J = JOBCM;
    if (!run_active() || J.LSTAD < 2) return;
    std::int16_t next = 2;  // the first free index
    for (std::int16_t i = 2; i <= J.LSTAD; ++i) {
        StationEntry s = read_station_record(kCurrent, i);
        if (s.station >= kNull) {
            if (s.point > 0 && point_station_index(kCurrent, s.point) == i) set_point_station_index(kCurrent, s.point, -1);
            continue;
        }
        if (i != next) {
            write_station_record(kCurrent, next, s.point, s.station, s.offset, s.vc_length);
            write_station_record(kCurrent, i, 0, kNull, kNull, kNull);  // the record it left is free
            if (s.point > 0) set_point_station_index(kCurrent, s.point, next);
        }
        ++next;
    }
    if (next == 2) {
        for (std::int16_t n = 1; n <= J.LCDAD; ++n) set_point_station_index(kCurrent, n, -1);
        J.LSTAD = 1;
    } else {
        write_station_header(kCurrent, static_cast<std::int16_t>(next - 1));
    }
}

}  // namespace palvik
