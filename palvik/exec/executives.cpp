#include "palvik/exec/executives.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "palvik/core/blocks.h"
#include "palvik/core/chars.h"
#include "palvik/core/command_numbers.h"
#include "palvik/core/figures.h"
#include "palvik/core/reports.h"
#include "palvik/core/trace.h"
#include "palvik/exec/cmdfiles.h"
#include "palvik/exec/devices.h"
#include "palvik/exec/housekeeping.h"
#include "palvik/exec/reader.h"
#include "palvik/exec/recognise.h"
#include "palvik/exec/routing.h"
#include "palvik/exec/runs.h"
#include "palvik/exec/runtable.h"
#include "palvik/geometry/adjust.h"
#include "palvik/geometry/alignlist.h"
#include "palvik/geometry/areafix.h"
#include "palvik/geometry/circleint.h"
#include "palvik/geometry/courses.h"
#include "palvik/geometry/curvearea.h"
#include "palvik/geometry/curvepoints.h"
#include "palvik/geometry/curves.h"
#include "palvik/geometry/divide.h"
#include "palvik/geometry/figcross.h"
#include "palvik/geometry/figdiv.h"
#include "palvik/geometry/figstore.h"
#include "palvik/geometry/inverse.h"
#include "palvik/geometry/lineint.h"
#include "palvik/geometry/locate.h"
#include "palvik/geometry/points.h"
#include "palvik/geometry/spiral.h"
#include "palvik/geometry/stakeout.h"
#include "palvik/geometry/stationing.h"
#include "palvik/geometry/tangents.h"
#include "palvik/vertical/plotdraw.h"
#include "palvik/vertical/plotpen.h"
#include "palvik/vertical/plotsetup.h"
#include "palvik/geometry/traverse.h"
#include "palvik/geometry/transform.h"
#include "palvik/vertical/beam.h"
#include "palvik/vertical/link.h"
#include "palvik/vertical/listings.h"
#include "palvik/vertical/profile.h"
#include "palvik/vertical/stationtemplate.h"
#include "palvik/vertical/templates.h"
#include "runtime/checked.h"
#include "runtime/units.h"

namespace palvik {

namespace {

// The end of a job or of the session: during a run a plot is ended first
// (when requests were stored or a plot was set up: a plot begun without
// requests has no request file, and its picture would be lost), then the
// station file is packed.
void end_job_or_session(std::int16_t& NSW) {
    if (RUNCM.run_switch == 0 && (PLOTCM.request_file != 0 || PLOTCM.scale > 0.0)) KZPLA();
    PALSC();
    PALEO(NSW);
}

// Points or figures from another table (KZGCF); then K = 2 deletes the
// working lists (KZDEL), any K but 1 and 2 runs PALDL.
void copy_from_table(std::int16_t& /*NSW*/) {
    std::int16_t K = 1;
    KZGCF(K);
    if (K == 2) {
        KZDEL();
    } else if (K != 1) {
        PALDL();
    }
}

// The adjustment of a traverse: its check, its solution and its report, in
// turn, with one switch that stops the later ones.
void adjust_traverse(std::int16_t& /*NSW*/) {
    std::int16_t IERSW = 1;
    CTRV1(IERSW);
    CTRV2(IERSW);
    CTRV3(IERSW);
}

// The figure division, and the figure store on the new list it has built
// (it then leaves the command number 70).
void divide_figure(std::int16_t& /*NSW*/) {
    KZDVF(1);
    if (DATACM.NMCMD == cmd::kStoreFigure) KZSLF(1);
}

// The figure commands of executive 2: KZSLF with the stored number echoed.
void store_or_list_figures(std::int16_t& /*NSW*/) { KZSLF(1); }

// The stationing commands: KZSAF, then the alignment listing that its start
// form asks for.
void station_and_list(std::int16_t& /*NSW*/) {
    std::int16_t IERSW = 1;
    KZSAF(IERSW, 1);
    KZDAL(IERSW);
}

// The point-number lists, the profile elevations (listing every result)
// and the link file in the mode of its command.
void undefined_numbers(std::int16_t& /*NSW*/) {
    std::int16_t NCDSW = 1;
    PALUP(NCDSW);
}
void defined_numbers(std::int16_t& /*NSW*/) {
    std::int16_t NCDSW = 2;
    PALUP(NCDSW);
}
void profile_elevations(std::int16_t& /*NSW*/) {
    std::int16_t LSTSW = 1;
    CPRF2(LSTSW);
}
void generate_surface(std::int16_t& /*NSW*/) {
    std::int16_t IGOSW = 4;
    PALPI(IGOSW);
    PALPS(IGOSW);
}
void link_file(std::int16_t& /*NSW*/) {
    std::int16_t K = static_cast<std::int16_t>(DATACM.NMCMD - 181);
    ELINK(K);
}

// PALB1: the beam figure stationed along the reference figure, silently,
// as the list form of the stationing command; then the fields moved for
// the profile routine.
void PALB1(std::int16_t K) {
    const std::int16_t kept = beam_stationing_fields(K);
    std::int16_t IERSW = 1;
    KZSAF(IERSW, 2);
    beam_profile_fields(K, kept);
}

// The second beam form only measures its figure: its other fields (the
// reference figure, the profile) would be read by the division as a part
// count and a first point number, and overwrite points. One part and fewer
// than five fields divide nothing; the fields are put back afterwards.
void measure_beam() {
    auto& D = DATACM;
    const double parts = D.rdata(2), first = D.rdata(3);
    const std::int16_t nd = D.ND, start = D.division_start;
    D.rdata(2) = 1.0;
    D.ND = std::min<std::int16_t>(nd, 4);
    KZDVF(2);
    D.rdata(2) = parts;
    D.rdata(3) = first;
    D.ND = nd;
    D.division_start = start;
}

// The beam commands: the beam figure divided (the first form, its new list
// stored as a figure) or measured (the second), stationed, given the
// profile elevations, and reported.
void beam_camber(std::int16_t& /*NSW*/) {
    auto& D = DATACM;
    const std::int16_t K = static_cast<std::int16_t>(D.NMCMD - 178);
    if (K == 2) {
        measure_beam();
    } else {
        KZDVF(2);
        if (D.NMCMD == cmd::kStoreFigure) KZSLF(2);
    }
    PALB1(K);
    std::int16_t LSTSW = 2;
    CPRF2(LSTSW);
    PALB2(K);
}

// The routine tables of the nine executives. Every row has its routine; the
// catalogue's test checks that each command's entry reaches one.

constexpr Route kExecutive1Routes[] = {
    PALVIK_ROUTE("1, 11-15", KZLOC),
    PALVIK_ROUTE("5, 6, 8, 9, 81, 83", PALPC),
    PALVIK_ROUTE("10, 16, 17, 26-28, 72, 73, 89, 90", KZNVR),
    PALVIK_ROUTE("18, 40, 41, 67", KZMDP),
    PALVIK_ROUTE("19-21, 104, 105", KZNTR),
    PALVIK_ROUTE("22-25", KZNTS),
    PALVIK_ROUTE("29-31, 62", PALSG),
    PALVIK_ROUTE("32, 52", KZNTF),
    PALVIK_ROUTE("42", KZJAR),
    PALVIK_ROUTE("71", KZMER),
    PALVIK_ROUTE("78, 80, 92", PALLP),
    PALVIK_ROUTE("98-100", KZFNT),
    PALVIK_ROUTE("101", KZPFG),
    PALVIK_ROUTE("102", KZSTI),
    PALVIK_ROUTE("103", divide_figure),
};

constexpr Route kExecutive2Routes[] = {
    PALVIK_ROUTE("1", PALSR),
    PALVIK_ROUTE("2-5, 14", PALDL),
    PALVIK_ROUTE("6, 7, 9", PALCT),
    PALVIK_ROUTE("8, 10, 11", store_or_list_figures),
    PALVIK_ROUTE("12, 13, 16", copy_from_table),
    PALVIK_ROUTE("15", KZDEL),
    PALVIK_ROUTE("17-19", PALSL),
    PALVIK_ROUTE("20-23", PALTE),
    PALVIK_ROUTE("24, 27", PALDV),
    PALVIK_ROUTE("25, 26", PALLT),
    PALVIK_ROUTE("28-30", PALSE),
};

constexpr Route kExecutive3Routes[] = {
    PALVIK_ROUTE("1, 3", KZSCU),
    PALVIK_ROUTE("2, 20", KZALI),
    PALVIK_ROUTE("4-7", KZOFF),
    PALVIK_ROUTE("8-15, 25, 26", PALSS),
    PALVIK_ROUTE("16, 19, 21, 22", station_and_list),
    PALVIK_ROUTE("17, 18", KZPOA),
    PALVIK_ROUTE("23, 24", PALSA),
};

constexpr Route kExecutive4Routes[] = {
    PALVIK_ROUTE("1", KZSIM),
    PALVIK_ROUTE("2", KZSPL),
    PALVIK_ROUTE("3", KZSPF),
    PALVIK_ROUTE("4", KZCSP),
    PALVIK_ROUTE("5", KZLIN),
    PALVIK_ROUTE("6", KZCOM),
    PALVIK_ROUTE("7", KZSPS),
    PALVIK_ROUTE("8", KZCUR),
    PALVIK_ROUTE("9", KZFIT),
};

constexpr Route kExecutive5Routes[] = {
    PALVIK_ROUTE("1", KZPST),
    PALVIK_ROUTE("2-5, 7", KZPLS),
    PALVIK_ROUTE("6", KZPLA),
};

constexpr Route kExecutive6Routes[] = {
    PALVIK_ROUTE("1", CTRAV),
    PALVIK_ROUTE("2-11", CTCRS),
    PALVIK_ROUTE("12-15", adjust_traverse),
    PALVIK_ROUTE("16, 17", CTRWT),
    PALVIK_ROUTE("18, 19", CTRBA),
    PALVIK_ROUTE("20, 21", CTRWT),
    PALVIK_ROUTE("22", CTBAL),
};

constexpr Route kExecutive7Routes[] = {
    PALVIK_ROUTE("1, 2", end_job_or_session),
    PALVIK_ROUTE("3-12", PALDV),
    PALVIK_ROUTE("13-16", PALTS),
    PALVIK_ROUTE("17", PALDF),
    PALVIK_ROUTE("18", PALXQ),
};

constexpr Route kExecutive8Routes[] = {
    PALVIK_ROUTE("1", undefined_numbers),
    PALVIK_ROUTE("2", defined_numbers),
    PALVIK_ROUTE("3-5", PALLD),
    PALVIK_ROUTE("6, 7", CPRF1),
    PALVIK_ROUTE("8-10", profile_elevations),
    PALVIK_ROUTE("11", generate_surface),
    PALVIK_ROUTE("12", PALAD),
};

constexpr Route kExecutive9Routes[] = {
    PALVIK_ROUTE("1", no_routine),
    PALVIK_ROUTE("2, 3", beam_camber),
    PALVIK_ROUTE("4-7", link_file),
};

constexpr std::array<RoutingTable, 9> kExecutives = {
    RoutingTable(DispatchOn::command, Outside::nothing, kExecutive1Routes),
    RoutingTable(DispatchOn::routine, Outside::first_routine, kExecutive2Routes),
    RoutingTable(DispatchOn::routine, Outside::first_routine, kExecutive3Routes),
    RoutingTable(DispatchOn::routine, Outside::first_routine, kExecutive4Routes),
    RoutingTable(DispatchOn::routine, Outside::first_routine, kExecutive5Routes),
    RoutingTable(DispatchOn::routine, Outside::first_routine, kExecutive6Routes),
    RoutingTable(DispatchOn::routine, Outside::first_routine, kExecutive7Routes),
    RoutingTable(DispatchOn::routine, Outside::first_routine, kExecutive8Routes),
    RoutingTable(DispatchOn::routine, Outside::first_routine, kExecutive9Routes),
};

constexpr bool all_well_formed() {
    for (const auto& t : kExecutives)
        if (!t.well_formed()) return false;
    return true;
}
static_assert(all_well_formed(), "a number in two rows of an executive's table, or no routine 1");

// Runs executive NGOTO's routine for IGOTO and the current command.
void run_executive(int NGOTO, std::int16_t IGOTO, std::int16_t& NSW) {
    routing_table(NGOTO).run(IGOTO, DATACM.NMCMD, NSW);
}

// The same for the executives that never end the session.
void run_executive(int NGOTO, std::int16_t IGOTO) {
    std::int16_t NSW = 1;
    run_executive(NGOTO, IGOTO, NSW);
}

// Fields from I on that are not given are set to zero; NXTSW := the
// execution switch. The field is compared as the real it is: a null value
// left in it by an earlier command is no integer.
void fill(int I, std::int16_t& NXTSW) {
    auto& D = DATACM;
    for (; I <= 12 && D.rdata(I) != 0.0; ++I) D.rdata(I) = 0.0;
    NXTSW = D.execution_switch;
}

}  // namespace

void KZEDA(std::int16_t& NXTSW) {
    auto& D = DATACM;
    auto& L = LINECM;
    auto& R = RUNCM;
    if (D.NMCMD == cmd::kNoEditMode) R.error_ceiling = LIMTCM.largest_integer;
    NXTSW = 1;
    if (D.NMCMD == cmd::kEndOfRun || D.NMCMD == cmd::kEndOfSession) D.execution_switch = 1;
    int I = D.ND + 1;
    if (D.NMCMD == cmd::kDefine) return fill(I, NXTSW);
    // A field's key digit; a value left there that is no integer (a null
    // value) is no key digit at all.
    auto key = [&](int i) { return i > 12 ? 0 : std::fabs(D.rdata(i)) < 32768.0 ? static_cast<int>(D.rdata(i)) : -1; };

    NXTSW = 2;
    // The line read on for a datum still due begins a command: the command
    // is not run, and the line is read next as the command it is.
    if (R.continuation == 1 && L.NCOL == first_typed_column() && line_begins_command()) {
        report_data_missing(D.NMCMD);
        L.scan_state = 1;
        R.continuation = -1;
        return;
    }
    bool separator_seen = false;
    const std::int16_t blank = CHARCM(kChBlank);
    for (;;) {
        while (L.NCOL <= L.LCOL && L.line(L.NCOL) == blank) ++L.NCOL;
        bool end = L.NCOL > L.LCOL || L.line(L.NCOL) == CHARCM(kChStar);
        if (!end && L.line(L.NCOL) == CHARCM(kChSeparator)) {
            ++L.NCOL;
            separator_seen = true;
            continue;
        }
        if (end && (I > 12 || key(I) == 0 || key(I) == 9)) return fill(I, NXTSW);
        break;  // leftover text, or a required field missing
    }

    // A further command shares the line: the next read returns the rest of
    // it. Only a command whose data are complete is followed by one; a letter
    // where a datum is still due, or right after the digits of a number, is
    // bad data.
    std::int16_t c = L.NCOL <= 80 ? L.line(L.NCOL) : blank;
    const bool complete = I > 12 || key(I) == 0 || key(I) == 9;
    const bool after_number = L.NCOL > 1 && (is_digit(L.line(L.NCOL - 1)) || L.line(L.NCOL - 1) == CHARCM(kChPoint));
    if (complete && (separator_seen || (is_letter(c) && !after_number))) {
        int last = L.NCOL - 1;
        while (last >= 1 && L.line(last) == blank) --last;
        if (last >= 1) {
            L.MCOL = L.NCOL;
            L.LCOL = static_cast<std::int16_t>(last);
            return fill(I, NXTSW);
        }
    }

    // Bad data: reported once (a decoder's own report stands for it) and
    // counted; the command is not run, so no field the user did not type is
    // filled in for it.
    if (L.scan_state != 2) report_at_column(std::min<int>(L.NCOL, 80), "(2X,'BAD DATA')");
    L.scan_state = 1;
    if (D.NMCMD == cmd::kNoEditMode) return;
    R.continuation = static_cast<std::int16_t>(-R.continuation);
}

void PALXM(std::int16_t& NGOTO, std::int16_t& IGOTO) {
    int entry = DATACM.NMCMD >= 1 && DATACM.NMCMD <= CMDCM.NCMD ? CMDCM.ingto(DATACM.NMCMD) : 0;
    NGOTO = static_cast<std::int16_t>(entry / 1000);
    IGOTO = static_cast<std::int16_t>(entry % 1000);
}

void PALX1(std::int16_t& NSW) {
    NSW = 1;
    run_executive(1, 0, NSW);
}

void PALX2(std::int16_t IGOTO) { run_executive(2, IGOTO); }
void PALX3(std::int16_t IGOTO) { run_executive(3, IGOTO); }
void PALX4(std::int16_t IGOTO) { run_executive(4, IGOTO); }
void PALX5(std::int16_t IGOTO) {
    trace("(' *PALX5 ENTRY* NMCMD=',I3,', IGOTO=',I3)", {DATACM.NMCMD, IGOTO});
    run_executive(5, IGOTO);
    trace("(' *PALX5 EXIT*')");
}
void PALX6(std::int16_t IGOTO) {
    const auto& T = TRAVCM;
    trace("(' *PALX6 ENTRY* NMCMD=',I3,', IGOTO=',I3,', NAMTV=',4A2,', NCTVN=',I2,', NBPTV=',I3)",
          {DATACM.NMCMD, IGOTO, rt::Item::words(T.NAMTV), T.NCTVN, T.NBPTV});
    // The work file is made by the first traverse command; a command that
    // finds it cannot be made does nothing further.
    if (T.NTVFL < 0) CTVIN();
    if (T.NTVFL >= 0) run_executive(6, IGOTO);
    trace("(' *PALX6 EXIT*')");
}

void PALX7(std::int16_t IGOTO, std::int16_t& NSW) {
    NSW = 1;
    run_executive(7, IGOTO, NSW);
}

void PALX8(std::int16_t IGOTO) {
    trace("(' =PALX8 ENTRY= NMCMD=',I4,', IGOTO=',I4)", {DATACM.NMCMD, IGOTO});
    run_executive(8, IGOTO);
    trace("(' =PALX8 EXIT=')");
}
void PALX9(std::int16_t IGOTO) { run_executive(9, IGOTO); }

void call_executive(std::int16_t NGOTO, std::int16_t IGOTO, std::int16_t& NSW) {
    switch (NGOTO) {
        case 2: PALX2(IGOTO); break;
        case 3: PALX3(IGOTO); break;
        case 4: PALX4(IGOTO); break;
        case 5: PALX5(IGOTO); break;
        case 6: PALX6(IGOTO); break;
        case 7: PALX7(IGOTO, NSW); break;
        case 8: PALX8(IGOTO); break;
        case 9: PALX9(IGOTO); break;
        default: PALX1(NSW); break;
    }
}

const RoutingTable& routing_table(int NGOTO) {
    return kExecutives[static_cast<std::size_t>(NGOTO >= 1 && NGOTO <= 9 ? NGOTO - 1 : 0)];
}

void end_session_at_end_of_input(std::int16_t& NSW) {
    DATACM.NMCMD = cmd::kEndOfSession;
    PALX7(2, NSW);
}

}  // namespace palvik
