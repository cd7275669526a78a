// Plot requests and the plot-request file. The plot commands other than the
// start and the end do not draw directly: each turns its command into plot
// requests (a figure point with its cross, its number and the line or curve
// that leads to it, a comment, or a show pause) and stores them in the
// request file "KZPFTEMP", so that the fitting can place all of them on the
// paper before the plot starts; once a plot runs, each command's requests
// are drawn at once. Marks, lines and curves already requested since the
// last show are not requested again.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "palvik/core/blocks.h"
#include "palvik/vertical/plotsetup.h"

namespace palvik {

// One request: record k + 1 of the request file holds request k.
struct PlotRequest {
    std::int16_t N = 0;            // a point number; -1 a comment; -2 a show
    double X = kNull, Y = kNull;   // plot coordinates (world units), null where there is none
    std::int16_t KVUD = 0;         // point: 0 point only, > 0 a line or curve to it, < 0 a curve centre;
                                   // comment: horizontal offset; character record: the character
    std::int16_t KRSZ = 0;         // point: cross size; comment: vertical offset
    std::int16_t NMSZ = 0;         // point: number height; comment and show: number of characters
};

// The request record, 24 bytes.
inline constexpr auto plot_request_fields = [](auto& io, auto& r) {
    io.i16(r.N);     // 0
    io.f64(r.X);     // 2
    io.f64(r.Y);     // 10
    io.i16(r.KVUD);  // 18
    io.i16(r.KRSZ);  // 20
    io.i16(r.NMSZ);  // 22
};
constexpr std::int16_t kRequestRecordBytes = 24;
constexpr std::string_view kRequestFileName = "KZPFTEMP";

// The kinds of request.
constexpr std::int16_t kCommentRequest = -1;
constexpr std::int16_t kShowRequest = -2;

// The most requests the 16-bit count holds.
constexpr std::int16_t kMostRequests = 32767;

// Stores the requests of the current command (NMCMD and the fields of
// DATACM): below 76 a comment at a point or on the paper, 76 the points of
// the figure in field 1, 77 those points joined by its lines and curves,
// above 77 a show.
void KZPFL();
// IRW 0 reads request NREC into the other arguments, any other value writes
// them as request NREC. IERR out 0, or 1 when the write fails (a request
// that cannot be read ends the run with a message naming the file).
void KZPFA(std::int16_t IRW, std::int16_t NREC, std::int16_t& N, double& X, double& Y, std::int16_t& KVUD,
           std::int16_t& KRSZ, std::int16_t& NMSZ, std::int16_t& IERR);
// Deletes the request file; the request-file word becomes -1.
void KZPFC();
// The next point of a figure list through a buffer of NMAX entries filled
// ahead: NLOC and N as for KZFIG; IND out the attribute code (< 0), 0 at the
// end of the list, > 0 otherwise; X, Y its stored coordinates (null when
// undefined). NA, IA, XA, YA are the buffer and K the entry last handed out
// (the caller starts it at NMAX).
void KZFBG(std::int16_t& NLOC, std::int16_t& N, std::int16_t& IND, double& X, double& Y, std::span<std::int16_t> NA,
           std::span<std::int16_t> IA, std::span<double> XA, std::span<double> YA, std::int16_t NMAX,
           std::int16_t& K);
// IFND out 1 when N lies in one of the NR ranges LO(i) to HI(i); else 0,
// after N has been added (a range next to it widened, or a new range while
// fewer than MAXR are held).
void KZRGS(std::int16_t N, std::int16_t& IFND, std::span<std::int16_t> LO, std::span<std::int16_t> HI,
           std::int16_t MAXR, std::int16_t& NR);

// Request K read, and written (false when the write fails).
PlotRequest read_request(std::int16_t K);
[[nodiscard]] bool write_request(std::int16_t K, const PlotRequest& r);

// The plot coordinates of a stored point: its coordinates moved by the job
// origin's change since the reference point was taken.
PlotPoint plot_coordinates(double x, double y);

}  // namespace palvik
