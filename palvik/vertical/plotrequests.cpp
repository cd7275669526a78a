#include "palvik/vertical/plotrequests.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "palvik/core/blocks.h"
#include "palvik/core/command_numbers.h"
#include "palvik/core/fileserv.h"
#include "palvik/core/figures.h"
#include "palvik/core/jobfiles.h"
#include "palvik/core/reports.h"
#include "palvik/core/text.h"
#include "palvik/core/trace.h"
#include "runtime/checked.h"
#include "runtime/fields.h"
#include "runtime/units.h"

namespace palvik {

namespace {

constexpr std::string_view kRequestFileKind = "plot-request file";
const std::array<std::int16_t, 4> kRequestName = packed<4>(kRequestFileName);

// The entries of the figure buffer.
constexpr std::int16_t kFigureBuffer = 20;
// The ranges of point numbers requested since the last show.
constexpr std::int16_t kRanges = 100;

void plot_file_full() {
    PALER(0);
    rt::checked::write_formatted(LINECM.MOUT, "(2X,'PLOT FILE FULL')", {});
}

// A 16-bit word of hundredths of an inch from inches, its fraction cut off
// (and kept within the word).
std::int16_t hundredths(double inches) {
    return static_cast<std::int16_t>(std::clamp(std::trunc(inches * 100.0), -32767.0, 32767.0));
}

// The request file, created when the first request of a plot is stored.
// False (with the message) when it cannot be created.
bool open_request_file() {
    auto& P = PLOTCM;
    if (P.request_file <= 0) {
        std::int16_t unit = -1, ier = 0;
        PALVC(6, kRequestName, 8, unit, 0, ier);
        PALVC(3, kRequestName, 8, unit, kRequestRecordBytes, ier);
        if (ier != 0) {
            // Nothing is stored: an error, so that no plot is drawn
            // without the requests while the user thinks them kept.
            PALER(1);
            rt::checked::write_formatted(LINECM.MOUT, "(2X,4A2,' CAN NOT BE CREATED')",
                                         {rt::Item::words(kRequestName)});
            return false;
        }
        P.request_file = unit;
    }
    if (P.ref_x >= kNull && JOBCM.LCDAD > 0) {
        P.ref_x = JOBCM.origin_x;
        P.ref_y = JOBCM.origin_y;
    }
    return true;
}

// A comment (below 76) or a show (above 77): a header and one character
// record for each column of the command line after the decoded fields.
void store_text(bool comment) {
    auto& P = PLOTCM;
    auto& D = DATACM;
    auto& L = LINECM;
    PlotRequest head;
    if (comment) {
        head.N = kCommentRequest;
        if (D.integer(1) != 0) {
            double x = 0.0, y = 0.0;
            KZGET(D.integer(1), x, y);
            if (x >= kNull) return;  // reported by the point store
            const PlotPoint p = plot_coordinates(x, y);
            head.X = p.x;
            head.Y = p.y;
        }
        const int order = CONVCM.coordinate_order;
        head.KVUD = hundredths(CONVCM.horizontal_sign * D.rdata(order + 2));
        head.KRSZ = hundredths(CONVCM.vertical_sign * D.rdata(5 - order));
    } else {
        head.N = kShowRequest;
        head.X = D.rdata(2);  // the pen's advance, inches
    }
    const int count = std::max(0, L.LCOL - L.NCOL);
    if (comment && count == 0) {
        PALER(0);
        rt::checked::write_formatted(L.MOUT, "(2X,'NO COMMENT TO PLOT')", {});
        return;
    }
    head.NMSZ = static_cast<std::int16_t>(count);
    // A text is stored whole or not at all: a header whose characters did
    // not all fit would be drawn with the records that follow it.
    const std::int16_t before = P.NPREC;
    if (before + 1 + count > kMostRequests) return plot_file_full();
    bool stored = write_request(static_cast<std::int16_t>(before + 1), head);
    for (int i = 1; stored && i <= count; ++i) {
        PlotRequest c = head;
        c.KVUD = L.line(L.NCOL + 1);
        ++L.NCOL;
        stored = write_request(static_cast<std::int16_t>(before + 1 + i), c);
    }
    if (!stored) return plot_file_full();
    P.NPREC = static_cast<std::int16_t>(before + 1 + count);
}

// One point of the figure as the buffer hands it out.
struct FigurePoint {
    std::int16_t n = 0;
    std::int16_t code = 0;  // < 0 the curve attribute, 0 the end of the list, > 0 a plain point
    double x = kNull, y = kNull;
    bool defined() const { return x < kNull; }
};

class FigureReader {
public:
    explicit FigureReader(std::int16_t start) : nloc_(start) {}
    FigurePoint next() {
        FigurePoint p;
        KZFBG(nloc_, npt_, p.code, p.x, p.y, na_, ia_, xa_, ya_, kFigureBuffer, k_);
        p.n = na_[static_cast<std::size_t>(k_ - 1)];
        if (p.defined()) {
            const PlotPoint q = plot_coordinates(p.x, p.y);
            p.x = q.x;
            p.y = q.y;
        }
        return p;
    }

private:
    std::int16_t nloc_;
    std::int16_t npt_ = 0;
    std::int16_t k_ = kFigureBuffer;
    std::array<std::int16_t, kFigureBuffer> na_{}, ia_{};
    std::array<double, kFigureBuffer> xa_{}, ya_{};
};

bool is_centre(const PlotRequest& r) { return r.N > 0 && r.KVUD < 0; }
bool lies_at(const PlotRequest* r, double x, double y) { return r != nullptr && r->N > 0 && r->X == x && r->Y == y; }

// The requests that the suppression of repeated marks looks at: those
// stored since the last show (and the show itself), mirrored as they are
// read and written, with the positions of the point requests by number.
class StoredRequests {
public:
    // Reads requests NPREC down to the last show, adding the point numbers
    // to the range set.
    void scan(std::span<std::int16_t> lo, std::span<std::int16_t> hi, std::int16_t& nr) {
        count_ = PLOTCM.NPREC;
        int k = count_;
        std::vector<PlotRequest> back;
        for (; k >= 1; --k) {
            const PlotRequest r = read_request(static_cast<std::int16_t>(k));
            back.push_back(r);
            if (r.N < kCommentRequest) break;
            if (r.N == kCommentRequest) continue;
            std::int16_t found = 0;
            KZRGS(r.N, found, lo, hi, kRanges, nr);
        }
        stop_ = k;
        first_ = std::max(k, 1);
        records_.assign(back.rbegin(), back.rend());
        for (int i = stop_ + 1; i <= count_; ++i) index(i);
    }

    std::int16_t count() const { return count_; }
    const PlotRequest* at(int k) const {
        return k >= first_ && k <= count_ ? &records_[static_cast<std::size_t>(k - first_)] : nullptr;
    }
    // The requests after the last show that are point requests numbered N,
    // in order.
    const std::vector<int>& numbered(std::int16_t N) {
        static const std::vector<int> none;
        auto it = by_number_.find(N);
        return it == by_number_.end() ? none : it->second;
    }

    [[nodiscard]] bool append(const PlotRequest& r) {
        if (count_ >= kMostRequests || !write_request(static_cast<std::int16_t>(count_ + 1), r)) return false;
        ++count_;
        PLOTCM.NPREC = count_;
        records_.push_back(r);
        index(count_);
        return true;
    }
    [[nodiscard]] bool rewrite(int k, const PlotRequest& r) {
        if (!write_request(static_cast<std::int16_t>(k), r)) return false;
        records_[static_cast<std::size_t>(k - first_)] = r;
        return true;
    }

private:
    void index(int k) {
        const PlotRequest& r = records_[static_cast<std::size_t>(k - first_)];
        if (r.N > 0) by_number_[r.N].push_back(k);
    }

    std::int16_t count_ = 0;
    int stop_ = 0;   // the last show (0: none)
    int first_ = 1;  // the first request mirrored
    std::vector<PlotRequest> records_;
    std::unordered_map<std::int16_t, std::vector<int>> by_number_;
};

// The figure points of command 76 (M 0) or 77 (M 1).
class FigureRequests {
public:
    explicit FigureRequests(std::int16_t m) : m_(m) {}

    void store(std::int16_t list_start) {
        stored_.scan(lo_, hi_, nr_);
        const auto& sizes = PLOTCM.symbol_sizes;
        FigureReader figure(list_start);
        PlotRequest pending;  // number 0, no point, no line, no marks
        bool carried = false;  // a curve's end is the next point
        FigurePoint end;
        std::int16_t f = 0;
        for (;;) {
            // The next point: the figure's, or the end of the curve whose
            // centre came last, which is taken as a plain point.
            FigurePoint p;
            std::int16_t kvud = m_;
            const bool curve_end = carried;
            if (carried) {
                p = end;
                kvud = f;
                carried = false;
            } else {
                p = figure.next();
                if (p.code == 0) {
                    if (carries(pending) && !stored_.append(pending)) plot_file_full();
                    return;
                }
            }
            if (p.n == pending.N) continue;  // a repeated point
            PlotRequest current;
            current.N = p.n;
            if (!p.defined()) {
                // No marks, and the line breaks.
                if (carries(pending) && !stored_.append(pending)) return plot_file_full();
                pending = current;
                continue;
            }
            current.X = p.x;
            current.Y = p.y;
            if (!curve_end && p.code < 0) {
                // A curve centre, and the curve's end after it.
                current.KVUD = static_cast<std::int16_t>(1000 * p.code - 2 * sizes[0]);
                current.KRSZ = sizes[2];
                current.NMSZ = sizes[3];
                end = figure.next();
                f = 0;
                if (pending.X < kNull) {
                    if (end.defined()) f = m_;
                    if (!repeated_marks(current, pending, f, end)) return plot_file_full();
                    if ((f > 0 || carries(pending)) && !stored_.append(pending)) return plot_file_full();
                }
                pending = current;
                if (end.code == 0) return;  // the list ends at the centre: it is not stored
                carried = true;
                continue;
            }
            current.KVUD = pending.X >= kNull ? 0 : kvud;
            current.KRSZ = sizes[0];
            current.NMSZ = sizes[1];
            std::int16_t no_curve = 0;
            if (!repeated_marks(current, pending, no_curve, end)) return plot_file_full();
            if ((current.KVUD > 0 || carries(pending)) && !stored_.append(pending)) return plot_file_full();
            pending = current;
        }
    }

private:
    // The pending request carries something of its own: a line or marks.
    static bool carries(const PlotRequest& r) { return r.KVUD > 0 || r.KRSZ + r.NMSZ > 0; }

    // The suppression of repeated marks, lines and curves: when the number
    // has been requested since the last show, the requests after it with
    // the same number and point lend it their marks (raised to this one's),
    // and a line or curve that already joins the same points in either
    // direction is not requested again. False when a request cannot be
    // rewritten.
    bool repeated_marks(PlotRequest& current, const PlotRequest& pending, std::int16_t& f, const FigurePoint& end) {
        std::int16_t found = 0;
        KZRGS(current.N, found, lo_, hi_, kRanges, nr_);
        if (found == 0) return true;
        for (int r : stored_.numbered(current.N)) {
            const PlotRequest* rr = stored_.at(r);
            if (rr->X != current.X || rr->Y != current.Y) continue;
            if (rr->KRSZ < current.KRSZ || rr->NMSZ < current.NMSZ) {
                PlotRequest raised = *rr;
                raised.KRSZ = std::max(rr->KRSZ, current.KRSZ);
                raised.NMSZ = std::max(rr->NMSZ, current.NMSZ);
                if (!stored_.rewrite(r, raised)) return false;
            }
            current.KRSZ = current.NMSZ = 0;
            const PlotRequest* before = stored_.at(r - 1);
            const bool last = r == stored_.count();
            const PlotRequest* after = last ? nullptr : stored_.at(r + 1);
            if (current.KVUD == 0) break;
            if (current.KVUD > 0) {
                if (is_centre(pending)) break;
                if (is_centre(*rr)) continue;
                if (rr->KVUD > 0 && before != nullptr && !is_centre(*before) && lies_at(before, pending.X, pending.Y)) {
                    current.KVUD = 0;
                    break;
                }
                if (!last && after->N > 0 && after->KVUD > 0 && lies_at(after, pending.X, pending.Y)) {
                    current.KVUD = 0;
                    break;
                }
                if (last && pending.KVUD > 0) {
                    current.KVUD = 0;
                    break;
                }
                continue;
            }
            // A curve centre.
            if (f == 0) break;
            if (!is_centre(*rr)) continue;
            if (rr->KVUD / 1000 == current.KVUD / 1000) {
                if (!last && after->KVUD > 0 && lies_at(after, end.x, end.y) && lies_at(before, pending.X, pending.Y))
                    f = 0;
            } else {
                const bool joins = last ? pending.KVUD > 0 : after->KVUD > 0 && lies_at(after, pending.X, pending.Y);
                if (joins && lies_at(before, end.x, end.y)) f = 0;
            }
        }
        return true;
    }

    std::int16_t m_;
    StoredRequests stored_;
    std::array<std::int16_t, kRanges> lo_{}, hi_{};
    std::int16_t nr_ = 0;
};

}  // namespace

PlotPoint plot_coordinates(double x, double y) {
    if (PLOTCM.ref_x >= kNull) return {x, y};
    return {x + JOBCM.origin_x - PLOTCM.ref_x, y + JOBCM.origin_y - PLOTCM.ref_y};
}

void KZPFA(std::int16_t IRW, std::int16_t NREC, std::int16_t& N, double& X, double& Y, std::int16_t& KVUD,
           std::int16_t& KRSZ, std::int16_t& NMSZ, std::int16_t& IERR) {
    IERR = 0;
    const int unit = PLOTCM.request_file;
    PlotRequest r{N, X, Y, KVUD, KRSZ, NMSZ};
    if (IRW == 0) {
        std::array<std::uint8_t, kRequestRecordBytes> bytes{};
        rt::checked::read_direct(unit, NREC + 1, bytes, kRequestFileKind);
        (void)rt::le::decode(bytes, plot_request_fields, r);
        N = r.N;
        X = r.X;
        Y = r.Y;
        KVUD = r.KVUD;
        KRSZ = r.KRSZ;
        NMSZ = r.NMSZ;
    } else if (rt::write_direct(unit, NREC + 1, rt::le::encode(plot_request_fields, r)) != rt::IOS_OK) {
        IERR = 1;
    }
    if (tracing()) {
        const std::int16_t character[1] = {KVUD};
        trace("(' -KZPFA- IRW=',I2,', NREC=',I5,', N=',I5,', X=',F10.2,', Y=',F10.2/9X,'KVUD=',I5,'(',A1,')',"
              "', KRSZ=',I5,', NMSZ=',I5,/'  ')",
              {IRW, NREC, N, X, Y, KVUD, rt::Item::words(character), KRSZ, NMSZ});
    }
}

PlotRequest read_request(std::int16_t K) {
    PlotRequest r;
    std::int16_t ierr = 0;
    KZPFA(0, K, r.N, r.X, r.Y, r.KVUD, r.KRSZ, r.NMSZ, ierr);
    return r;
}

bool write_request(std::int16_t K, const PlotRequest& r) {
    PlotRequest w = r;
    std::int16_t ierr = 0;
    KZPFA(1, K, w.N, w.X, w.Y, w.KVUD, w.KRSZ, w.NMSZ, ierr);
    return ierr == 0;
}

void KZPFC() {
    std::int16_t ier = 0;
    PALVC(6, kRequestName, 8, PLOTCM.request_file, 0, ier);
    PLOTCM.request_file = -1;
}

void KZFBG(std::int16_t& NLOC, std::int16_t& N, std::int16_t& IND, double& X, double& Y, std::span<std::int16_t> NA,
           std::span<std::int16_t> IA, std::span<double> XA, std::span<double> YA, std::int16_t NMAX,
           std::int16_t& K) {
    trace("(' =KZFBG= ')");
    if (K >= NMAX) {
        for (std::size_t i = 0; i < static_cast<std::size_t>(NMAX); ++i) {
            KZFIG(NLOC, N, IA[i]);
            NA[i] = N;
        }
        for (std::size_t i = 0; i < static_cast<std::size_t>(NMAX); ++i) {
            XA[i] = YA[i] = kNull;
            if (IA[i] != 0) KZGET(NA[i], XA[i], YA[i]);
        }
        K = 0;
    }
    ++K;
    const auto k = static_cast<std::size_t>(K - 1);
    IND = IA[k];
    X = XA[k];
    Y = YA[k];
}

void KZRGS(std::int16_t N, std::int16_t& IFND, std::span<std::int16_t> LO, std::span<std::int16_t> HI,
           std::int16_t MAXR, std::int16_t& NR) {
    bool widened = false;
    for (std::size_t i = 0; i < static_cast<std::size_t>(NR); ++i) {
        if (LO[i] <= N && N <= HI[i]) {
            IFND = 1;
            return;
        }
        if (N + 1 == LO[i]) {
            LO[i] = N;
            widened = true;
        } else if (N - 1 == HI[i]) {
            HI[i] = N;
            widened = true;
        }
    }
    IFND = 0;
    if (!widened && NR < MAXR) {
        LO[static_cast<std::size_t>(NR)] = HI[static_cast<std::size_t>(NR)] = N;
        ++NR;
    }
}

void KZPFL() {
    trace("(' =KZPFL ENTRY=')");
    if (open_request_file()) {
        const std::int16_t n = DATACM.NMCMD;
        // Figure points: alone (76), or joined by the figure's lines and
        // curves (77); below them comments, above them shows.
        if (n < cmd::kPlotPoints) {
            store_text(true);
        } else if (n > cmd::kPlotLines) {
            store_text(false);
        } else {
            FigureRequests(n == cmd::kPlotLines ? 1 : 0).store(static_cast<std::int16_t>(DATACM.rdata(1)));
        }
    }
    trace("(' =KZPFL EXIT=')");
}

}  // namespace palvik
