#include "palvik/exec/executives.h"

#include <algorithm>
#include <array>
#include <vector>

#include "palvik/exec/cmdfiles.h"
#include "palvik/exec/decode.h"
#include "palvik/exec/devices.h"
#include "palvik/exec/figures.h"
#include "palvik/exec/housekeeping.h"
#include "palvik/exec/reader.h"
#include "palvik/exec/recognise.h"
#include "palvik/exec/reports.h"
#include "palvik/exec/runs.h"
#include "palvik/exec/runstart.h"
#include "palvik/exec/startup.h"
#include "palvik/exec/trace.h"
#include "palvik/geometry/circleint.h"
#include "palvik/geometry/curvearea.h"
#include "palvik/geometry/divide.h"
#include "palvik/geometry/figstore.h"
#include "palvik/geometry/inverse.h"
#include "palvik/geometry/lineint.h"
#include "palvik/geometry/tangents.h"
#include "palvik/geometry/locate.h"
#include "palvik/geometry/points.h"
#include "runtime/units.h"

namespace palvik {

namespace {

// The command numbers that executive 1 sends to a routine of its own; it
// does nothing for every other number.
constexpr std::array<std::int16_t, 49> kExecutive1Commands = {
    1,  11, 12, 13, 14, 15, 5,  6,  8,  9,  81, 83, 10, 16, 17, 26, 27, 28, 72, 73, 89, 90, 18, 40, 41,
    67, 19, 20, 21, 104, 105, 22, 23, 24, 25, 29, 30, 31, 62, 32, 52, 42, 71, 78, 80, 92, 98, 99, 100};
constexpr std::array<std::int16_t, 3> kExecutive1More = {101, 102, 103};

bool in_executive1_table(int n) {
    return std::find(kExecutive1Commands.begin(), kExecutive1Commands.end(), n) != kExecutive1Commands.end() ||
           std::find(kExecutive1More.begin(), kExecutive1More.end(), n) != kExecutive1More.end();
}

// The routines of executive 1's table that are part of this program.
enum class Routine1 {
    none, locate, points, inverse, housekeeping, divide, line_crossing, circle_crossing, curve_area, tangent, not_built
};

Routine1 executive1_routine(int n) {
    switch (n) {
        case 1:
        case 11:
        case 12:
        case 13:
        case 14:
        case 15: return Routine1::locate;
        case 5:
        case 6:
        case 8:
        case 9:
        case 81:
        case 83: return Routine1::points;
        case 10:
        case 16:
        case 17:
        case 26:
        case 27:
        case 28:
        case 72:
        case 73:
        case 89:
        case 90: return Routine1::inverse;
        case 78:
        case 80:
        case 92: return Routine1::housekeeping;
        case 18:
        case 40:
        case 41:
        case 67: return Routine1::divide;
        case 19:
        case 20:
        case 21:
        case 104:
        case 105: return Routine1::line_crossing;
        case 22:
        case 23:
        case 24:
        case 25: return Routine1::circle_crossing;
        case 29:
        case 30:
        case 31:
        case 62: return Routine1::curve_area;
        case 32:
        case 52: return Routine1::tangent;
        default: return in_executive1_table(n) ? Routine1::not_built : Routine1::none;
    }
}

// Executive 2's table runs from routine 1 to 30; a number outside it runs
// routine 1.
constexpr int kExecutive2Routines = 30;

bool executive2_built(int igoto) {
    switch (igoto) {
        case 20:  // the template and surface commands come with their Parts
        case 21:
        case 22:
        case 23:
        case 25:
        case 26:
        case 28:
        case 29:
        case 30: return false;
        default: return true;
    }
}

// The end of a job or of the session: the station file is packed first (a
// running plot will be ended before it once plotting is part of the program).
void end_job_or_session(std::int16_t& NSW) {
    PALSC();
    PALEO(NSW);
}

// Fields from I on that are not given are set to zero; NXTSW := the
// execution switch.
void fill(int I, std::int16_t& NXTSW) {
    auto& D = DATACM;
    for (; I <= 12 && static_cast<int>(D.rdata(I)) != 0; ++I) D.rdata(I) = 0.0;
    NXTSW = D.execution_switch;
}

}  // namespace

void KZEDA(std::int16_t& NXTSW) {
    auto& D = DATACM;
    auto& L = LINECM;
    auto& R = RUNCM;
    if (D.NMCMD == 2) R.error_ceiling = LIMTCM.largest_integer;
    NXTSW = 1;
    if (D.NMCMD == 3 || D.NMCMD == 4) D.execution_switch = 1;
    int I = D.ND + 1;
    if (D.NMCMD == 126) return fill(I, NXTSW);
    auto key = [&](int i) { return i > 12 ? 0 : static_cast<int>(D.rdata(i)); };

    NXTSW = 2;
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

    // A further command shares the line: the next read returns the rest of it.
    std::int16_t c = L.NCOL <= 80 ? L.line(L.NCOL) : blank;
    if (separator_seen || is_letter(c)) {
        int last = L.NCOL - 1;
        while (last >= 1 && L.line(last) == blank) --last;
        if (last >= 1) {
            L.MCOL = L.NCOL;
            L.LCOL = static_cast<std::int16_t>(last);
            return fill(I, NXTSW);
        }
    }

    // Bad data.
    if (L.scan_state != 2) {
        if (L.listing_switch != 0 || L.MOUT == L.IDSPL) {
            PALHD(0, 1);
            std::vector<std::int16_t> echo(1, blank);
            echo.insert(echo.end(), L.LINE.begin(), L.LINE.begin() + L.LCOL);
            rt::write_formatted(L.MOUT, "(81A1)", {rt::Item::words(echo)});
        }
        PALHD(0, 1);
        int j = std::clamp<int>(L.NCOL, 2, 80);
        std::vector<std::int16_t> marker(static_cast<std::size_t>(j - 1), blank);
        marker.push_back(CHARCM(kChMinus));
        marker.push_back(CHARCM(kChMinus));
        rt::write_formatted(L.MOUT, "(81A1)", {rt::Item::words(marker)});
        PALER(1);
        rt::write_formatted(L.MOUT, "(2X,'BAD DATA')", {});
    }
    L.scan_state = 1;
    if (D.NMCMD == 2) return;
    --R.error_count;  // the report does not count toward the ceiling
    R.continuation = static_cast<std::int16_t>(-R.continuation);
    bool runs = I > 12 || key(I) == 0 || (D.ND >= 1 && D.rdata(D.ND) == CONSCM.null_value) ||
                (D.NMCMD != D.NCDSV && D.NCDSV != 5);
    if (runs) fill(I, NXTSW);
}

void PALXM(std::int16_t& NGOTO, std::int16_t& IGOTO) {
    int entry = DATACM.NMCMD >= 1 && DATACM.NMCMD <= CMDCM.NCMD ? CMDCM.ingto(DATACM.NMCMD) : 0;
    NGOTO = static_cast<std::int16_t>(entry / 1000);
    IGOTO = static_cast<std::int16_t>(entry % 1000);
}

// Executive 1 dispatches on the command number itself.
void PALX1(std::int16_t& NSW) {
    NSW = 1;
    switch (executive1_routine(DATACM.NMCMD)) {
        case Routine1::locate: KZLOC(); break;
        case Routine1::points: PALPC(); break;
        case Routine1::inverse: KZNVR(); break;
        case Routine1::housekeeping: PALLP(); break;
        case Routine1::divide: KZMDP(); break;
        case Routine1::line_crossing: KZNTR(); break;
        case Routine1::circle_crossing: KZNTS(); break;
        case Routine1::curve_area: PALSG(); break;
        case Routine1::tangent: KZNTF(); break;
        default: break;
    }
}

void PALX2(std::int16_t IGOTO) {
    if (IGOTO < 1 || IGOTO > kExecutive2Routines) IGOTO = 1;
    switch (IGOTO) {
        case 1: PALSR(); break;
        case 2:
        case 3:
        case 4:
        case 5:
        case 14: PALDL(); break;
        case 6:
        case 7:
        case 9: PALCT(); break;
        case 12:
        case 13:
        case 16: {
            std::int16_t K = 1;
            KZGCF(K);
            if (K == 2) {
                KZDEL();
            } else if (K != 1) {
                PALDL();
            }
            break;
        }
        case 15: KZDEL(); break;
        case 8:
        case 10:
        case 11: KZSLF(1); break;
        case 24:
        case 27: PALDV(); break;
        case 17:
        case 18:
        case 19: PALSL(); break;
        default: break;  // the command tables route nothing else here (route_is_built)
    }
}

// Executives 3 and 4: none of their routines is part of this program yet,
// and the command tables route no command to them (route_is_built).
void PALX3(std::int16_t /*IGOTO*/) {}
void PALX4(std::int16_t /*IGOTO*/) {}

void PALX7(std::int16_t IGOTO, std::int16_t& NSW) {
    NSW = 1;
    if (IGOTO >= 3 && IGOTO <= 12) {
        PALDV();
    } else if (IGOTO >= 13 && IGOTO <= 16) {
        PALTS();
    } else if (IGOTO == 17) {
        PALDF();
    } else if (IGOTO == 18) {
        PALXQ();
    } else {
        end_job_or_session(NSW);  // 1, 2, and any number outside the table
    }
}

void call_executive(std::int16_t NGOTO, std::int16_t IGOTO, std::int16_t& NSW) {
    switch (NGOTO) {
        case 2: PALX2(IGOTO); break;
        case 3: PALX3(IGOTO); break;
        case 4: PALX4(IGOTO); break;
        case 7: PALX7(IGOTO, NSW); break;
        case 5:  // plotting, traverse, vertical geometry, beams and link file:
        case 6:  // their executives join with their Parts
        case 8:
        case 9: break;
        default: PALX1(NSW); break;
    }
}

void end_session_at_end_of_input(std::int16_t& NSW) {
    DATACM.NMCMD = kEndOfSessionCommand;
    PALX7(2, NSW);
}

bool route_is_built(int NGOTO, int IGOTO, int NMCMD) {
    switch (NGOTO) {
        case 2: return executive2_built(IGOTO);
        case 3:
        case 4:
        case 5:
        case 6:
        case 8:
        case 9: return false;
        case 7: return true;
        default: return executive1_routine(NMCMD) != Routine1::not_built;
    }
}

}  // namespace palvik
