#include "palvik/exec/runtable.h"

#include <algorithm>
#include <string>
#include <vector>

#include "palvik/core/blocks.h"
#include "palvik/core/chars.h"
#include "palvik/core/conversions.h"
#include "palvik/core/figures.h"
#include "palvik/core/fileserv.h"
#include "palvik/core/jobfiles.h"
#include "palvik/core/reports.h"
#include "palvik/exec/cmdfiles.h"
#include "palvik/exec/runs.h"
#include "palvik/exec/startup.h"
#include "palvik/geometry/curves.h"
#include "palvik/geometry/spiral.h"
#include "palvik/geometry/traverse.h"
#include "palvik/vertical/plotsetup.h"
#include "palvik/vertical/templates.h"
#include "runtime/checked.h"
#include "runtime/units.h"

namespace palvik {

// The data field of START OF RUN that holds the table.
constexpr std::int16_t kTableField = 5;

// Point 0 holds the job origin; it is written with a null station.
void write_job_origin() {
    std::int16_t iex = 0;
    PALPD(-1, 1, 1, iex);
    PNTCM.x = JOBCM.origin_x;
    PNTCM.y = JOBCM.origin_y;
    PNTCM.station = PNTCM.offset = PNTCM.vc_length = kNull;
    PALPD(-2, 1, 1, iex);
}

namespace {

// Characters of a formatted record, one a word, into a packed line from
// character position FIRST (from 1) up to LAST.
void put_text(std::span<std::int16_t> packed_line, int first, int last, const std::string& text) {
    for (int i = 0; i < static_cast<int>(text.size()) && first + i <= last; ++i)
        STBT(packed_line, first + i, rt::fixtext::word1(text[static_cast<std::size_t>(i)]));
}

// The job text in the header line after its configured length, and the
// table in the title line's characters 33 to 48.
void set_page_heads(const std::array<std::int16_t, 2>& job, std::int16_t table) {
    std::string text = " - JOB " + std::to_string(job[0]) + " " + std::to_string(job[1]);
    for (int w = PAGECM.header_length; w < 34; ++w) PAGECM.header[static_cast<std::size_t>(w)] = kBlankWord;
    for (int w = 16; w < 24; ++w) PAGECM.title[static_cast<std::size_t>(w)] = kBlankWord;
    put_text(PAGECM.header, 2 * PAGECM.header_length + 1, 68, text);
    std::vector<std::string> records;
    rt::format_records("('USING TABLE',I5)", {table}, records);
    put_text(PAGECM.title, 33, 48, records.empty() ? std::string() : records[0]);
}

void not_executed(const std::array<std::int16_t, 2>& job) {
    PALHD(0, 1);
    auto lead = packed<8>(" ...RUN FOR JOB ");
    auto tail = packed<7>(" NOT EXECUTED ");
    rt::checked::write_formatted(LINECM.MOUT, "(8A2,2I6,7A2)",
                                 {rt::Item::words(lead), job[0], job[1], rt::Item::words(tail)});
    RUNCM.run_switch = 1;
    LINECM.listing_switch = -1;
    DATACM.NCDSV = 0;
    PAGECM.heading1.fill(kBlankWord);
    PAGECM.NPAGE = 0;
}

// The line rewritten so that the reader ends the run and then reads the
// start again: "E O R;S O R" and the data. The recognised words are blanked
// and the line moves seven columns to the right, so the data keep their
// columns relative to the words; data that began before column 6 (a command
// given by its number) move to column 13, clear of the letters S, O and R.
// A further command that shares the line moves with it. False, and nothing
// changed, when the moved line would not fit in 80 columns.
bool rewrite_as_end_and_start() {
    auto& L = LINECM;
    const std::int16_t blank = CHARCM(kChBlank);
    const int data = std::max<int>(L.data_column, 1);
    int end = L.LCOL;
    if (L.MCOL > 0)
        for (end = 80; end > L.LCOL && L.line(end) == blank; --end) {}
    const std::string words = " E O R;S O R";
    const int shift = std::max(7, static_cast<int>(words.size()) + 1 - data);
    if (end + shift > 80) return false;
    std::array<std::int16_t, 80> line;
    line.fill(blank);
    for (int from = data; from <= end; ++from) line[static_cast<std::size_t>(from + shift - 1)] = L.line(from);
    for (std::size_t i = 0; i < words.size(); ++i)
        if (words[i] != ' ') line[i] = words[i] == ';' ? CHARCM(kChSeparator) : rt::fixtext::word1(words[i]);
    L.LINE = line;
    int last = 80;
    while (last > 1 && L.line(last) == blank) --last;
    L.LCOL = static_cast<std::int16_t>(last);
    L.MCOL = 2;  // reading resumes at column 2
    L.NCOL = static_cast<std::int16_t>(L.LCOL + 1);
    return true;
}

// Whether the command file on UNIT holds a line that is not blank after the
// one read last (it is read on, as it is about to be closed).
bool lines_remain(std::int16_t unit) {
    std::string line;
    while (rt::read_line(unit, line) == rt::IOS_OK)
        for (char c : line)
            if (static_cast<unsigned char>(c) > ' ') return true;
    return false;
}

// The run state that every start of a run resets; true when definitions
// made before the start were forgotten with it.
bool reset_run_state(const std::array<std::int16_t, 2>& job) {
    std::array<std::int16_t, 3> unused{};
    PALTM(1, unused, unused, unused);
    PAGECM.NPAGE = 0;
    PAGECM.NLINE = 0;
    PAGECM.unit_lines.fill(0);  // every report unit begins the run's pages
    JOBTCM.job = job;
    RUNCM.error_count = 0;
    DATACM.execution_switch = 1;
    RUNCM.run_switch = 0;
    DATACM.NCDSV = 0;
    reset_plot_for_run();
    RUNCM.distance_first = 0;
    LINECM.listing_switch = 0;
    RUNCM.area_sum = 0.0;
    JOBCM.HI = kNull;
    clear_alignment();
    clear_spiral();
    JOBCM.LCDAD = -1;
    JOBCM.LSTAD = 0;
    forget_template_file();
    const bool definitions_lost = forget_definitions_file();
    JOBCM.slot = 1;
    reset_traverse_switches();
    return definitions_lost;
}

// Variables defined before a start serve no execute after it: said once the
// start has been reported.
void report_lost_definitions(bool lost) {
    if (!lost) return;
    PALER(0);
    rt::checked::write_formatted(LINECM.MOUT, "(2X,'VARIABLES DEFINED BEFORE THE START ARE FORGOTTEN')", {});
}

}  // namespace

void PALCJ(std::int16_t ISW, std::int16_t NPOS, const std::array<std::int16_t, 2>& JOB, std::int16_t& MATSW) {
    std::array<std::int16_t, 2> owner{};
    for (int i = 0; i < 2; ++i)
        PALD1(1, job_unit(NPOS, 1), static_cast<std::int16_t>(kRecOwner1 - 1 + i), owner[static_cast<std::size_t>(i)]);
    MATSW = owner == JOB ? 1 : 2;
    if (MATSW == 2 && ISW != 1) {
        PALER(1);
        rt::checked::write_formatted(LINECM.MOUT, "(2X,'TABLE',I4,' ASSIGNED TO JOB',2I6)",
                                     {JOBTCM.table[static_cast<std::size_t>(NPOS - 1)], owner[0], owner[1]});
    }
}

void PALSR() {
    auto& R = RUNCM;
    // The job's two numbers and the table are all needed: a left-out table
    // would be the scratch table 0, whose points the next start deletes.
    // Refused before anything changes, a running run included.
    if (DATACM.ND < kTableField) {
        PALER(1);
        rt::checked::write_formatted(LINECM.MOUT, "(2X,'TABLE NUMBER MISSING')", {});
        return;
    }
    const std::array<std::int16_t, 2> job = {DATACM.integer(2), DATACM.integer(3)};
    const std::int16_t table = table_number(DATACM.integer(5));  // 1000 is the scratch table, and shown as 0
    if (R.run_switch == 0) {
        if (rewrite_as_end_and_start()) return;
        // No room to rewrite the line: the run is ended here.
        write_job_origin();
        PALER(0);
        auto lead = packed<8>(" ...RUN FOR JOB ");
        rt::checked::write_formatted(LINECM.MOUT, "(8A2,I5,I6,' TERMINATED')",
                                     {rt::Item::words(lead), JOBTCM.job[0], JOBTCM.job[1]});
        set_figure_record(1, kRecPage, PAGECM.NPAGE);
        std::int16_t ier = 0;
        PALTB(3, 1, JOBTCM.table[0], ier);
        KZPAG();
    } else if (!(R.run_switch < 0 && SESSCM.runs_started == 0)) {
        KZPAG();
    }

    // The heading: the rest of the command line after its words.
    KZHDG(LINECM.LINE, LINECM.data_column, LINECM.LCOL);
    const bool definitions_lost = reset_run_state(job);

    std::int16_t iersw = 0;
    bool created = false;
    if (table == 0) {
        PALTB(4, 1, table, iersw);
        PALTB(2, 1, table, iersw);
        created = true;
    } else {
        PALTB(-1, 1, table, iersw);
        if (iersw == 2) {
            PALTB(2, 1, table, iersw);
            created = true;
        }
    }
    if (table_failed(iersw) || JOBTCM.table[0] < 0) {
        not_executed(job);
        return report_lost_definitions(definitions_lost);
    }
    if (created) {
        set_figure_record(1, kRecOwner1, job[0]);
        set_figure_record(1, kRecOwner2, job[1]);
        for (std::int16_t r = kRecPage; r <= 9; ++r) set_figure_record(1, r, 0);
        std::int16_t iex = 0;
        PNTCM.x = PNTCM.y = PNTCM.elevation = PNTCM.station = PNTCM.offset = PNTCM.vc_length = 0.0;
        PALPD(-2, 1, 1, iex);
    }
    const bool new_station_file = !created && iersw == 3;
    std::int16_t matsw = 0;
    PALCJ(2, 1, job, matsw);
    if (matsw != 1) {
        PALTB(created || new_station_file ? 6 : 3, 1, table, iersw);
        not_executed(job);
        return report_lost_definitions(definitions_lost);
    }
    if (new_station_file) {
        write_station_header(1, 1);
        write_station_record(1, 1, 0, kNull, kNull, kNull);  // station record 1 is point 0's
    }

    load_job_state();
    put_table_on_disk(1);
    ++SESSCM.runs_started;

    set_page_heads(job, table);
    PALHD(0, 2);
    auto start_text = packed<11>(" START OF RUN FOR JOB ");
    rt::checked::write_formatted(LINECM.MOUT, "(11A2,I5,I6)", {rt::Item::words(start_text), job[0], job[1]});
    auto table_text = packed<5>("  ...TABLE");
    if (created) {
        rt::checked::write_formatted(LINECM.MOUT, "(5A2,I5,' CREATED')", {rt::Item::words(table_text), table});
    } else {
        rt::checked::write_formatted(LINECM.MOUT, "(5A2,I5,' OPENED (HIGHEST NUMBERED PT IS',I5,')')",
                                     {rt::Item::words(table_text), table, JOBCM.LCDAD});
    }
    report_lost_definitions(definitions_lost);
}

void load_job_state() {
    auto& J = JOBCM;
    J.LSTAD = station_count(1);
    J.LFGAD = figure_record(1, kRecLFGAD);
    J.LCDAD = figure_record(1, kRecLCDAD);
    std::int16_t iex = 0;
    PALPD(-1, 1, 1, iex);
    J.origin_x = PNTCM.x < kNull ? PNTCM.x : 0.0;
    J.origin_y = PNTCM.y < kNull ? PNTCM.y : 0.0;
    if (figure_record(1, kRecErase) > 0) {
        // Elevations and stations of all points are erased.
        write_null_point(1, static_cast<std::int16_t>(J.LCDAD + 1));
        set_figure_record(1, kRecErase, 0);
        for (std::int16_t n = 1; n <= J.LCDAD; ++n) {
            PNTCM.NBF = n;
            PALPD(1, 1, 1, iex);
            if (iex != 1) continue;
            PNTCM.elevation = kNull;
            PNTCM.station = kNull;
            PALPD(2, 1, 1, iex);
        }
    }
    J.last_stored_entry = last_stored_entry();
    J.last_working_entry = J.last_stored_entry;
}

void end_active_run() {
    auto& J = JOBCM;
    const std::int16_t table = JOBTCM.table[0];
    if (J.LCDAD > 0) write_job_origin();
    bool station_file_kept = true;
    if (J.LSTAD < 2) {  // no station data beyond point 0's
        std::array<std::int16_t, 4> name{};
        std::int16_t lrec = 0, ier = 0;
        PALNM(table, 3, name, lrec);
        PALVC(6, name, 8, JOBTCM.units[0][2], 0, ier);
        JOBTCM.units[0][2] = -1;
        station_file_kept = false;
    }
    const std::array<std::int16_t, 2> job = {figure_record(1, kRecOwner1), figure_record(1, kRecOwner2)};
    PALHD(0, 3);
    rt::checked::write_formatted(LINECM.MOUT, "('  RUN FOR JOB',2I6,' COMPLETED',/4X,I5,' ERROR(S) DURING RUN')",
                                 {job[0], job[1], RUNCM.error_count});
    std::array<std::int16_t, 3> unused{}, elapsed{};
    PALTM(2, unused, unused, elapsed);
    rt::checked::write_formatted(LINECM.MOUT, "(4X,'TIME USED = ',I2,' HR(S), ',I2,' MIN, ',I2,' SEC')",
                                 {elapsed[0], elapsed[1], elapsed[2]});

    // Trailing undefined points are dropped, down to the origin at most.
    while (J.LCDAD > 0) {
        std::int16_t iex = 0;
        PNTCM.NBF = J.LCDAD;
        PALPD(1, 1, 1, iex);
        if (iex == 1) break;
        --J.LCDAD;
    }
    set_figure_record(1, kRecLCDAD, J.LCDAD);

    std::int16_t ier = 0;
    if (J.LCDAD <= 0) {
        PALTB(4, 1, table, ier);
        PALHD(1, 1);
        rt::checked::write_formatted(LINECM.MOUT, "(' ...TABLE',I5,' WAS EMPTY AND HAS BEEN DELETED')", {table});
    } else {
        PALHD(0, 2);
        rt::checked::write_formatted(
            LINECM.MOUT,
            "(' FOR TABLE',I5,': HIGHEST NUMBERED PT = ',I5,/'                 NUMBER OF FIGURE "
            "FILE RECORDS = ',I5)",
            {table, J.LCDAD, J.LFGAD});
        if (station_file_kept) {
            PALHD(0, 1);
            rt::checked::write_formatted(LINECM.MOUT, "('                 NUMBER OF STATION FILE RECORDS = ',I5)",
                                         {static_cast<std::int16_t>(std::max(J.LSTAD - 1, 0))});
        }
        set_figure_record(1, kRecPage, PAGECM.NPAGE);
        PALTB(3, 1, table, ier);
        PALHD(0, 1);
        rt::checked::write_formatted(LINECM.MOUT, "('  ...TABLE',I5,' CLOSED')", {table});
    }

    // A command file being read (and the one that started it) is closed, and
    // a listing file. The lines a command file still held are not run: the
    // user is told which file they were in.
    auto& L = LINECM;
    std::vector<std::string> not_run;
    for (std::int16_t* unit : {&L.input_unit, &L.previous_input}) {
        if (*unit == L.keyboard) continue;
        if (lines_remain(*unit)) not_run.push_back(command_file_name(*unit));
        PALVC(4, {}, 0, *unit, 0, ier);
    }
    L.input_unit = L.keyboard;
    L.previous_input = L.keyboard;
    if (L.MOUT != L.IDSPL && L.MOUT != L.printer) {
        std::int16_t listing = L.MOUT;
        set_report_unit(L.IDSPL);
        PALVC(4, {}, 0, listing, 0, ier);
    }
    for (const auto& name : not_run) {
        PALER(0);
        rt::checked::write_formatted(L.MOUT, "(2X,'...THE REST OF COMMAND FILE ',A,' IS NOT RUN')", {name});
    }
}

}  // namespace palvik
