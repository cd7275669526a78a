#include "palvik/geometry/figint.h"

#include <cmath>

#include "palvik/core/blocks.h"
#include "palvik/core/figures.h"
#include "palvik/core/jobfiles.h"
#include "palvik/core/primitives.h"
#include "palvik/core/reports.h"
#include "palvik/core/trace.h"
#include "palvik/geometry/cogo.h"
#include "palvik/geometry/intersect.h"
#include "palvik/geometry/plane.h"
#include "runtime/checked.h"

namespace palvik {

namespace {

bool defined(double x, double y) { return x < kNull && y < kNull; }

struct Vertex {
    std::int16_t number = 0;
    double x = kNull, y = kNull;
};

// The figure iterator's state: a copy can look ahead and be dropped.
struct Cursor {
    std::int16_t nloc = 0, npt = 0;
};

enum class Read {
    piece,
    end,
    failed,  // an undefined point (the point store has reported it)
    broken,  // the list ends after an arc's centre: the arc has no end
};

// The next point of the list and the turn its attribute gives (0 none).
// REPORT: an undefined point is reported by the point store.
Read next_vertex(Cursor& c, Vertex& v, int& turn, bool report) {
    std::int16_t ind = 0;
    KZFIG(c.nloc, c.npt, ind);
    if (c.npt >= kEndMark) return Read::end;
    v.number = c.npt;
    KZGET(report ? c.npt : static_cast<std::int16_t>(-c.npt), v.x, v.y);
    turn = ind < 0 ? arc_turn(ind) : 0;
    return defined(v.x, v.y) ? Read::piece : Read::failed;
}

// A segment as the list gives it: straight from START to END, or an arc
// about CENTRE turning TURN.
struct Piece {
    Vertex start, end, centre;
    int turn = 0;
};

// The segment that begins at START. Of centres that follow each other the
// last one counts.
Read read_piece(Cursor& c, const Vertex& start, Piece& p) {
    Vertex v;
    int turn = 0;
    Read r = next_vertex(c, v, turn, true);
    if (r != Read::piece) return r;
    p = Piece{};
    p.start = start;
    while (turn != 0) {
        p.centre = v;
        p.turn = turn;
        r = next_vertex(c, v, turn, true);
        if (r == Read::end) return Read::broken;
        if (r != Read::piece) return r;
    }
    p.end = v;
    return Read::piece;
}

// Whether the segment has a place in the figure offset by D: a straight
// segment of no length (a repeated point) has none, nor an arc whose offset
// reaches or passes its radius on its inside.
bool kept(const Piece& p, double D) {
    if (p.turn == 0) return distance(p.start.x, p.start.y, p.end.x, p.end.y) > 0.0;
    return distance(p.centre.x, p.centre.y, p.start.x, p.start.y) + p.turn * D > 0.0 &&
           distance(p.centre.x, p.centre.y, p.end.x, p.end.y) + p.turn * D > 0.0;
}

// The next segment from the cursor on (it starts at START) that has a
// place in the offset figure, the cursor moved past it.
Read next_kept(Cursor& c, Vertex start, double D, Piece& p) {
    for (;;) {
        const Read r = read_piece(c, start, p);
        if (r != Read::piece || kept(p, D)) return r;
        start = p.end;
    }
}

// A segment moved sideways by the offset: a straight line through (PX, PY)
// in the direction of travel DIR, or an arc about (CX, CY) with the offset
// radii R0 at its start and R1 at its end; its untrimmed ends, and its
// directions of travel there.
struct Offset {
    int turn = 0;
    double px = 0.0, py = 0.0, dir = 0.0;
    double cx = 0.0, cy = 0.0, r0 = 0.0, r1 = 0.0;
    double sx = 0.0, sy = 0.0, ex = 0.0, ey = 0.0;
    double start_dir = 0.0, end_dir = 0.0;
};

// The segment P (one that is kept) offset by D.
Offset offset_piece(const Piece& p, double D) {
    Offset o;
    o.turn = p.turn;
    if (p.turn == 0) {
        o.dir = direction(p.start.x, p.start.y, p.end.x, p.end.y);
        offset_sideways(p.start.x, p.start.y, o.dir, D, o.sx, o.sy);
        offset_sideways(p.end.x, p.end.y, o.dir, D, o.ex, o.ey);
        o.px = o.sx;
        o.py = o.sy;
        o.start_dir = o.end_dir = o.dir;
        return o;
    }
    o.cx = p.centre.x;
    o.cy = p.centre.y;
    const double a0 = direction(o.cx, o.cy, p.start.x, p.start.y);
    const double a1 = direction(o.cx, o.cy, p.end.x, p.end.y);
    o.r0 = distance(o.cx, o.cy, p.start.x, p.start.y) + p.turn * D;
    o.r1 = distance(o.cx, o.cy, p.end.x, p.end.y) + p.turn * D;
    KZXTL(o.cx, o.cy, a0, o.r0, o.sx, o.sy);
    KZXTL(o.cx, o.cy, a1, o.r1, o.ex, o.ey);
    o.start_dir = a0 + p.turn * CONSCM.half_pi;
    o.end_dir = a1 + p.turn * CONSCM.half_pi;
    return o;
}

// The counted error of an offset figure that cannot be formed at point N.
void no_offset(std::int16_t n) {
    PALER(1);
    rt::checked::write_formatted(LINECM.MOUT, "(2X,'NO OFFSET POSSIBLE AT POINT',I5)", {n});
}

// Of two candidates, the one nearer to (X, Y); the second on a tie; null
// when both are null.
void nearer(double x, double y, double xa, double ya, double xb, double yb, double& xo, double& yo) {
    const bool a = xa < kNull, b = xb < kNull;
    if (a && (!b || distance(x, y, xa, ya) < distance(x, y, xb, yb))) {
        xo = xa;
        yo = ya;
    } else if (b) {
        xo = xb;
        yo = yb;
    } else {
        KZCLR(xo, yo);
    }
}

// The end of offset segment P trimmed to its join with the next offset
// segment Q: the end stays where the two are parallel or tangent there, and
// becomes null where they do not meet at all.
void join(const Offset& p, const Offset& q, double& xo, double& yo) {
    xo = p.ex;
    yo = p.ey;
    if (p.turn == 0 && q.turn == 0) {
        double xi = 0.0, yi = 0.0, x2 = 0.0, y2 = 0.0, x4 = 0.0, y4 = 0.0;
        KZXTL(p.px, p.py, p.dir, 1.0, x2, y2);
        KZXTL(q.px, q.py, q.dir, 1.0, x4, y4);
        KZPIN(p.px, p.py, x2, y2, q.px, q.py, x4, y4, xi, yi);
        if (xi < kNull) {
            xo = xi;
            yo = yi;
        }
        return;
    }
    if (std::fabs(std::sin(q.start_dir - p.end_dir)) < kParallelTolerance) return;  // tangent at the join
    double xa = 0.0, ya = 0.0, xb = 0.0, yb = 0.0;
    if (q.turn == 0) {
        KZALZ(p.cx, p.cy, p.r1, q.px, q.py, q.dir, xa, ya, xb, yb);
    } else if (p.turn == 0) {
        KZALZ(q.cx, q.cy, q.r0, p.px, p.py, p.dir, xa, ya, xb, yb);
    } else {
        KZAAI(p.cx, p.cy, p.r1, q.cx, q.cy, q.r0, xa, ya, xb, yb);
    }
    nearer(p.ex, p.ey, xa, ya, xb, yb, xo, yo);
}

// The far end of the tangent ray from (X, Y) at azimuth AZ.
void ray_end(double x, double y, double az, double& xr, double& yr) { KZXTL(x, y, az, kRayLength, xr, yr); }

// A segment as KZFIN intersects it: its ends, turn, centre and end flags.
struct Segment {
    double sx = 0.0, sy = 0.0, ex = 0.0, ey = 0.0;
    std::int16_t turn = 0;
    double cx = 0.0, cy = 0.0;
    std::int16_t is = 0, ie = 0;  // > 0: bounded at that end
};

void arc_with_line(const Segment& arc, std::int16_t is2, double x3, double y3, std::int16_t ie2, double x4,
                   double y4) {
    KZGCL(arc.is, arc.sx, arc.sy, arc.ie, arc.ex, arc.ey, arc.turn, arc.cx, arc.cy, is2, x3, y3, ie2, x4, y4);
}

// The open ends of arc FROM continued by their tangent rays, each
// intersected with arc TO.
void rays_with_arc(const Segment& from, const Segment& to) {
    double xr = 0.0, yr = 0.0;
    if (from.is <= 0) {
        ray_end(from.sx, from.sy, direction(from.cx, from.cy, from.sx, from.sy) - from.turn * CONSCM.half_pi, xr, yr);
        arc_with_line(to, 1, from.sx, from.sy, 0, xr, yr);
    }
    if (from.ie <= 0) {
        ray_end(from.ex, from.ey, direction(from.cx, from.cy, from.ex, from.ey) + from.turn * CONSCM.half_pi, xr, yr);
        arc_with_line(to, 1, from.ex, from.ey, 0, xr, yr);
    }
}

void intersect(const Segment& a, const Segment& b) {
    if (!defined(a.sx, a.sy) || !defined(a.ex, a.ey) || !defined(b.sx, b.sy) || !defined(b.ex, b.ey)) {
        return;  // an end that met nothing: the iterator fails at the next segment
    }
    if (a.turn == 0 && b.turn == 0) {
        KZGPN(b.is, b.sx, b.sy, b.ie, b.ex, b.ey, a.is, a.sx, a.sy, a.ie, a.ex, a.ey);
    } else if (a.turn == 0) {
        arc_with_line(b, a.is, a.sx, a.sy, a.ie, a.ex, a.ey);
    } else if (b.turn == 0) {
        arc_with_line(a, b.is, b.sx, b.sy, b.ie, b.ex, b.ey);
    } else {
        double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
        KZAAI(b.cx, b.cy, distance(b.cx, b.cy, b.sx, b.sy), a.cx, a.cy, distance(a.cx, a.cy, a.sx, a.sy), x1, y1, x2,
              y2);
        for (auto [x, y] : {std::pair{x1, y1}, std::pair{x2, y2}}) {
            KZPOC(b.turn, b.sx, b.sy, b.ex, b.ey, x, y);
            KZPOC(a.turn, a.sx, a.sy, a.ex, a.ey, x, y);
            KZCLM(x, y);
        }
        rays_with_arc(b, a);
        rays_with_arc(a, b);
    }
}

// Nothing found: the kept candidate is cleared.
void found_nothing() { FNTCM.best_b = 0; }

}  // namespace

void KZFSG(std::int16_t& NLOC, std::int16_t& NPT, double D, double& XS, double& YS, double& XE, double& YE,
           std::int16_t& KT, double& XC, double& YC, std::int16_t& KN, double& XN, double& YN) {
    trace("(' =KZFSG ENTRY=')");
    const bool first = NPT <= 0;
    Cursor c{NLOC, first ? std::int16_t{0} : NPT};
    // AT: the point where the offset could not be formed; 0 when the point
    // store has reported an undefined point.
    auto fail = [&](std::int16_t at) {
        if (at != 0) no_offset(at);
        KZCLR(XS, YS);
        NPT = 0;
        trace("(' =KZFSG EXIT=')");
    };
    auto failed = [&](Read r, const Piece& p, std::int16_t at) {
        fail(r == Read::failed ? std::int16_t{0} : r == Read::broken ? p.centre.number : at);
    };
    Vertex start;
    if (first) {
        int turn = 0;  // a first point's attribute has no arc before it
        const Read r = next_vertex(c, start, turn, true);
        if (r == Read::end) error_line("(2X,'FIGURE HAS NO SEGMENT')");
        if (r != Read::piece) return fail(0);
    } else {
        start.number = NPT;
        if (!defined(XE, YE)) return fail(NPT);  // the previous segment's end met nothing
        KZGET(static_cast<std::int16_t>(-NPT), start.x, start.y);
        if (!defined(start.x, start.y)) return fail(0);
    }
    Piece p;
    const Read r = read_piece(c, start, p);
    if (r != Read::piece) return failed(r, p, start.number);  // the end: a list of one point
    const Cursor after = c;
    Piece q;
    Cursor look = after;
    const Read next = next_kept(look, p.end, D, q);
    if (next == Read::failed || next == Read::broken) return failed(next, q, 0);

    KN = 0;
    KZCLR(XN, YN);
    NLOC = after.nloc;
    if (!kept(p, D)) {
        // A segment with no place in the offset figure stays a segment of
        // no length where its neighbours join, so that the segments keep
        // the numbers of the figure's own.
        if (first) {
            // Nothing of the figure before it: the join is the start of the
            // next one that is kept.
            if (next == Read::end) return fail(start.number);
            const Offset oq = offset_piece(q, D);
            XE = oq.sx;
            YE = oq.sy;
        }
        XS = XE;
        YS = YE;
        KT = 0;
        NPT = after.npt;  // a kept segment follows: the one whose start this is
        trace("(' =KZFSG EXIT=')");
        return;
    }
    const Offset op = offset_piece(p, D);
    if (first) {
        XS = op.sx;
        YS = op.sy;
    } else {
        XS = XE;
        YS = YE;
    }
    if (next == Read::end) {
        // The last segment of the offset figure: those after it have no place
        // in it.
        XE = op.ex;
        YE = op.ey;
        NPT = 0;
    } else {
        const Offset oq = offset_piece(q, D);
        join(op, oq, XE, YE);
        KN = static_cast<std::int16_t>(q.turn);
        XN = oq.ex;
        YN = oq.ey;
        NPT = after.npt;
    }
    KT = static_cast<std::int16_t>(p.turn);
    if (p.turn != 0) {
        XC = p.centre.x;
        YC = p.centre.y;
    }
    trace("(' =KZFSG EXIT=')");
}

namespace {

// A segment of no length: one that has no place in the offset figure.
bool point_only(const Segment& s) { return s.turn == 0 && s.sx == s.ex && s.sy == s.ey; }

}  // namespace

void KZFIN() {
    trace("(' =KZFIN ENTRY=')");
    auto& F = FNTCM;
    F.current_a = 0;
    F.walk_failed = 0;
    for (;;) {
        if (F.list_a != 0) {
            std::int16_t kn = 0;
            double xn = 0.0, yn = 0.0;
            KZFSG(F.list_a, F.a_iterator, F.offset_a, F.a_start_x, F.a_start_y, F.a_end_x, F.a_end_y, F.a_turn,
                  F.a_centre_x, F.a_centre_y, kn, xn, yn);
            if (!(F.a_start_x < kNull)) {
                F.walk_failed = 1;
                found_nothing();
                break;
            }
        }
        ++F.current_a;
        const Segment a{F.a_start_x, F.a_start_y, F.a_end_x, F.a_end_y, F.a_turn,
                        F.a_centre_x, F.a_centre_y, F.a_open_start, F.a_iterator};

        // B from its start, its first segment with a length open at the
        // start and its last one at the end.
        std::int16_t nloc = F.list_b, npt = 0, kn = 0;
        double xn = 0.0, yn = 0.0;
        Segment b;
        F.current_b = 0;
        bool open_start = true, stopped = false;
        do {
            KZINT();
            if (INTRCM.go_on < 0) {
                stopped = true;
                break;
            }
            KZFSG(nloc, npt, F.offset_b, b.sx, b.sy, b.ex, b.ey, b.turn, b.cx, b.cy, kn, xn, yn);
            if (!(b.sx < kNull)) {
                F.walk_failed = 1;
                stopped = true;
                break;
            }
            ++F.current_b;
            b.is = open_start ? std::int16_t{0} : std::int16_t{1};
            b.ie = npt;
            if (!point_only(b)) open_start = false;
            intersect(a, b);
        } while (npt != 0);
        if (stopped) {
            found_nothing();
            break;
        }
        if (F.list_a == 0 || F.a_iterator == 0) break;
        if (!point_only(a)) F.a_open_start = 1;
    }
    trace("(' =KZFIN EXIT=')");
}

void KZGPN(std::int16_t IS1, double X1, double Y1, std::int16_t IE1, double X2, double Y2, std::int16_t IS2, double X3,
           double Y3, std::int16_t IE2, double X4, double Y4) {
    double x = 0.0, y = 0.0;
    KZPIN(X1, Y1, X2, Y2, X3, Y3, X4, Y4, x, y);
    KZPOL(IS1, X1, Y1, IE1, X2, Y2, x, y);
    KZPOL(IS2, X3, Y3, IE2, X4, Y4, x, y);
    KZCLM(x, y);
}

void KZGCL(std::int16_t IS1, double XS, double YS, std::int16_t IE1, double XE, double YE, std::int16_t KT, double XC,
           double YC, std::int16_t IS2, double X3, double Y3, std::int16_t IE2, double X4, double Y4) {
    // A segment of no length has no direction: like a line of two equal
    // points (KZPIN) it meets nothing.
    if (distance(X3, Y3, X4, Y4) > 0.0) {
        double xa = 0.0, ya = 0.0, xb = 0.0, yb = 0.0;
        KZALZ(XC, YC, distance(XC, YC, XS, YS), X3, Y3, direction(X3, Y3, X4, Y4), xa, ya, xb, yb);
        for (auto [x, y] : {std::pair{xa, ya}, std::pair{xb, yb}}) {
            KZPOC(KT, XS, YS, XE, YE, x, y);
            KZPOL(IS2, X3, Y3, IE2, X4, Y4, x, y);
            KZCLM(x, y);
        }
    }
    double xr = 0.0, yr = 0.0;
    if (IS1 <= 0) {
        ray_end(XS, YS, direction(XC, YC, XS, YS) - KT * CONSCM.half_pi, xr, yr);
        KZGPN(1, XS, YS, 0, xr, yr, IS2, X3, Y3, IE2, X4, Y4);
    }
    if (IE1 <= 0) {
        ray_end(XE, YE, direction(XC, YC, XE, YE) + KT * CONSCM.half_pi, xr, yr);
        KZGPN(1, XE, YE, 0, xr, yr, IS2, X3, Y3, IE2, X4, Y4);
    }
}

void KZCLM(double XP, double YP) {
    auto& F = FNTCM;
    if (!(XP < kNull)) return;
    if (F.best_b != 0) {
        const double dn = distance(F.ref_x, F.ref_y, XP, YP), db = distance(F.ref_x, F.ref_y, F.best_x, F.best_y);
        if (!(F.mode * (db - dn) > 0.0)) return;
    }
    F.best_x = XP;
    F.best_y = YP;
    F.best_b = F.current_b;
    F.best_a = F.current_a;
}

}  // namespace palvik
