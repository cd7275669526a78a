/*
 * Turns the section, slope, ditch and volume blocks into the paged lines of the report file.
 * LISTNG and STAKNG walk the stations themselves, reading a section, assembling its finished
 * ground and printing from XSECCM, SLOPCM and DTCHCM until the range ends. DETAIL and FINAL are
 * handed their stations and quantities by the caller and take units, shifts and factors from the
 * shared blocks. Writing a line does not count it: a routine reserves room with LNNEED, writes,
 * then reports the number of lines through INCLNS or count, so a changed layout needs its count
 * changed too.
 */
#include "earth/reports.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string_view>
#include <vector>

#include "earth/database.h"
#include "earth/message_numbers.h"
#include "earth/run.h"
#include "earth/service_forms.h"
#include "earth/station.h"
#include "earth/volumes.h"
#include "runtime/checked.h"
#include "services/parscm.h"

namespace earth {

namespace {

// Points are numbered from 1 to the count of the line, as the index fields of the common blocks
// are; the shift to a zero-based subscript happens here. The index is not checked, so 0 or a
// number past the line must be kept out by the caller.
float at(const Line& line, int i) { return line[static_cast<std::size_t>(i - 1)]; }

void out(std::string_view layout, std::span<const rt::Item> items) {
    rt::checked::write_formatted(FILECM.report_unit, layout, items);
}
void out(std::string_view layout, std::initializer_list<rt::Item> items = {}) {
    out(layout, std::span<const rt::Item>(items.begin(), items.size()));
}

void new_page() { PGHEAD(); }

// For blocks whose heading is not repeated: a page may still start here, but the caller is not
// told of it.
void count(std::int16_t n) {
    bool ignored = false;
    INCLNS(n, ignored);
}

// The points of a line from `first` to `last` as offset/elevation items.
std::vector<rt::Item> pairs_of(const Line& x, const Line& y, int first, int last) {
    // Both ends are included, so 5 to 8 gives eight items; a `last` below `first` gives none.
    std::vector<rt::Item> items;
    for (int i = first; i <= last; ++i) {
        items.emplace_back(at(x, i));
        items.emplace_back(at(y, i));
    }
    return items;
}

// The listing of one ground line: its title and column heading, then rows
// of four points, the heading repeated on a new page.
void list_ground(std::string_view title, const Line& x, const Line& y, int n) {
    auto heading = [&] {
        out(title);
        out("(2X,4(5X,'OFFSET',4X,'ELEV'))");
        // Three lines: the blank one from the leading slash of the title layout, the title, and
        // the column heading. A title passed in must keep that slash for the count to hold.
        count(3);
    };
    heading();
    // Ten points give rows 1-4, 5-8 and 9-10; the min keeps the last row from reading past the
    // line.
    for (int i = 1; i <= n; i += 4) {
        out("(5X,2F8.1,3X,2F8.1,3X,2F8.1,3X,2F8.1)", pairs_of(x, y, i, std::min(i + 3, n)));
        bool page = false;
        INCLNS(1, page);
        if (page) heading();
    }
}

// ---- Staking ----

constexpr std::string_view kSlopeHeading =
    "(6X,'TIE IN SLOPES',12X,'FROM POINT',13X,'TO POINT',7X,'SLOPE',/,28X,'OFFSET',5X,'ELEV',6X,'OFFSET',5X,'ELEV')";

// One side-slope segment between finished points j and j + 1: its run per
// unit of rise, or the flat mark for a rise below 0.01 or a ratio beyond
// 99.99.
void slope_segment(bool left, int number, int j) {
    const auto& x = XSECCM.finished_offsets;
    const auto& y = XSECCM.finished_elevations;
    const float rise = at(y, j + 1) - at(y, j);
    // A near-level segment gets 0 merely to avoid the division; it is marked flat below, so that 0
    // is not printed. From (-20, 100) to (-12, 104) the ratio is 8 / 4 = 2.00; a segment that
    // falls as the offset grows gives a negative one.
    const float ratio = std::fabs(rise) < 0.01f ? 0.0f : (at(x, j + 1) - at(x, j)) / rise;
    const std::vector<rt::Item> items = {static_cast<std::int16_t>(number), at(x, j), at(y, j), at(x, j + 1),
                                         at(y, j + 1), ratio};
    // The limit also keeps the ratio within F6.2, where -99.99 fills all six places. The flat
    // layouts have room for five values, so the sixth item, the ratio, is left off for them.
    const bool flat = std::fabs(rise) < 0.01f || std::fabs(ratio) > 99.99f;
    if (left) {
        out(flat ? "(6X,'LEFT  ',I1,12X,2(2F9.2,3X),'--FLAT--')" : "(6X,'LEFT  ',I1,12X,2(2F9.2,3X),F6.2,':1')",
            std::span<const rt::Item>(items.data(), flat ? 5 : 6));
    } else {
        out(flat ? "(6X,'RIGHT ',I1,12X,2(2F9.2,3X),'--FLAT--')" : "(6X,'RIGHT ',I1,12X,2(2F9.2,3X),F6.2,':1')",
            std::span<const rt::Item>(items.data(), flat ? 5 : 6));
    }
    count(1);
}

void tie_points(float left_x, float left_y, float right_x, float right_y) {
    // The centre line gets its own column when the tie points lie on both sides of offset 0 or
    // touch it, and BRACKT finds finished points around it. Otherwise control falls through to the
    // layout with the two tie points alone.
    if (left_x <= 0.0f && right_x >= 0.0f) {
        std::int16_t index = 0;
        bool outside = false;
        BRACKT(XSECCM.finished_offsets, 0.0f, index, XSECCM.finished_count, outside);
        if (!outside) {
            const auto& x = XSECCM.finished_offsets;
            const auto& y = XSECCM.finished_elevations;
            // The elevation at offset 0 comes from the finished segment that ends at `index`, so
            // BRACKT has to give the point on the far side of the bracket, not the near one.
            const float centre = GELV(at(x, index - 1), at(y, index - 1), at(x, index), at(y, index), 0.0f);
            out("(22X,'LEFT TIE POINT',8X,'CENTERLINE',5X,'RIGHT ','TIE POINT',/,6X,'OFFSET',12X,F9.2,11X,F9.2,9X,"
                "F9.2,/,6X,'ELEVATION',9X,F9.2,11X,F9.2,9X,F9.2,/)",
                {left_x, 0.0f, right_x, left_y, centre, right_y});
            count(4);
            return;
        }
    }
    out("(22X,'LEFT TIE POINT',11X,'RIGHT TIE POINT',/,6X,'OFFSET',12X,F9.2,17X,F9.2,/,6X,'ELEVATION',9X,F9.2,17X,"
        "F9.2,/)",
        {left_x, right_x, left_y, right_y});
    count(4);
}

// The centre line of a ditch among its points from `from` to `to` (either
// way), taken from the template edge outward: the lowest point, the first of
// equal lowest ones, or the middle of it and the next one for a flat bottom;
// none when the lowest is the edge or the outermost point. Scanned from the
// edge, a left ditch gives what its mirror image on the right gives.
void ditch_centre(const Line& offsets, const Line& elevations, int from, int to, float& centre_offset,
                  float& centre_elevation, bool& not_found) {
    // Lets one scan serve both sides; the loop ends one step beyond `to`, so `to` itself is
    // examined.
    const int step = to >= from ? 1 : -1;
    // The strict comparison below keeps the first of equal lowest points, which the flat-bottom
    // test relies on to find the equal one next to it.
    int lowest = from;
    for (int i = from + step; i != to + step; i += step)
        if (at(elevations, i) < at(elevations, lowest)) lowest = i;
    not_found = lowest == from || lowest == to;
    // The centre arguments keep their old values here, so a caller must test not_found before
    // using them.
    if (not_found) return;
    centre_elevation = at(elevations, lowest);
    centre_offset = at(offsets, lowest);
    // The neighbour exists because `lowest` is not `to`. With offsets 20, 24, 28, 34 and
    // elevations 100, 98, 98, 101 scanned from 20, the lowest is at 24, the next is equal, and the
    // centre becomes (24 + 28) / 2 = 26.
    if (at(elevations, lowest + step) == centre_elevation)
        centre_offset = (centre_offset + at(offsets, lowest + step)) / 2.0f;  // a flat ditch bottom
}

void ditch(bool left, std::int16_t start, std::int16_t pairs) {
    bool page = false;
    LNNEED(7, page);
    float centre_x = 0.0f, centre_y = 0.0f;
    bool none = false;
    if (left) {
        // The template edge is the last point of a left ditch, so the scan starts at start + pairs
        // and runs back; on the right the edge is `start` itself and DCHCL runs forward.
        ditch_centre(XSECCM.finished_offsets, XSECCM.finished_elevations, start + pairs, start, centre_x, centre_y,
                     none);
    } else {
        DCHCL(XSECCM.finished_offsets, XSECCM.finished_elevations, start, pairs, centre_x, centre_y, none);
    }
    const std::string_view title = left ? "(/,36X,'LEFT DITCH')" : "(/,36X,'RIGHT DITCH')";
    // A ditch without a centre prints and counts nothing, though LNNEED may already have started a
    // page for it.
    if (none) return;
    out(title);
    out("(13X,'CENTERLINE OFFSET =',F10.2,8X,'ELEVATION =',F10.2,//,4X,3(8X,'OFFSET',5X,'ELEV'))",
        {centre_x, centre_y});
    out("(2(9X,2F9.2,5X,2F9.2,5X,2F9.2,/))",
        pairs_of(XSECCM.finished_offsets, XSECCM.finished_elevations, start, start + pairs));
    count(7);
}

// The crossings of the existing and the assembled finished ground, walked
// together from the segment that holds the left catch point.
void catch_points(std::int16_t left_existing) {
    bool page = false;
    LNNEED(5, page);
    constexpr std::string_view kColumns = "(2X,4(5X,'OFFSET',4X,'ELEV'))";
    out("(/,29X,'CROSS SECTION CATCH POINTS')");
    out(kColumns);
    count(3);
    const auto& xe = XSECCM.existing_offsets;
    const auto& ye = XSECCM.existing_elevations;
    const auto& xf = XSECCM.finished_offsets;
    const auto& yf = XSECCM.finished_elevations;
    std::vector<rt::Item> row;
    // Writes what has been gathered and empties the row for the next points; the column heading is
    // repeated when the row passed the page.
    auto write_row = [&] {
        out("(2X,4(3X,2F8.1))", row);
        row.clear();
        INCLNS(1, page);
        if (page) {
            out(kColumns);
            count(1);
        }
    };
    // A left_existing below 1 starts the walk at the first segment, as point 0 does not exist.
    int e = std::max<int>(left_existing, 1), f = 1;
    // Needs both lines in order of rising offset. Each pass tests one pair of segments and moves
    // at least one index on, so the walk ends when either line runs out of segments.
    while (e + 1 <= XSECCM.existing_count && f + 1 <= XSECCM.finished_count) {
        float x = 0.0f, y = 0.0f;
        bool found = false;
        CROSS(at(xe, e), at(ye, e), at(xe, e + 1), at(ye, e + 1), at(xf, f), at(yf, f), at(xf, f + 1), at(yf, f + 1),
              x, y, found);
        if (found) {
            row.emplace_back(x);
            row.emplace_back(y);
            // Eight items are four points, the width of the row layout; a shorter last row is
            // written after the loop.
            if (row.size() == 8) write_row();
        }
        // The segment that ends first is left behind, and both are when they end at one offset.
        // With existing points at 0, 10, 20 and finished ones at 0, 6, 20, the pairs tested are
        // 0-10 with 0-6, 0-10 with 6-20, and 10-20 with 6-20.
        const float next_existing = at(xe, e + 1), next_finished = at(xf, f + 1);
        if (next_existing <= next_finished) ++e;
        if (next_finished <= next_existing) ++f;
    }
    if (!row.empty()) write_row();
}

}  // namespace

void LNNEED(std::int16_t n, bool& new_page_started) {
    // Reserves room without counting it. A block that just fits stays: with 60 lines to the page
    // and 50 used, 10 more start no page but 11 do.
    new_page_started = svc::PARSCM.lines_used + n > svc::PARSCM.lines_per_page;
    if (new_page_started) new_page();
}

void INCLNS(std::int16_t n, bool& new_page_started) {
    // Called after the lines are written, so the page starts behind them; a caller with a heading
    // to repeat must look at the flag.
    svc::PARSCM.lines_used = static_cast<std::int16_t>(svc::PARSCM.lines_used + n);
    new_page_started = svc::PARSCM.lines_used > svc::PARSCM.lines_per_page;
    if (new_page_started) new_page();
}

// Writes three lines, the last blank, and leaves them to the caller to count: they are in the 10
// of DTLHED and the 6 of FINAL. The factors are held as fractions, so a shrink of 0.9 prints as
// 90.00 %.
void PRCNST() {
    out("(6X,'VERTICAL SHIFT ',F7.2,1X,A,9X,'HORIZONTAL SHIFT ',F7.2,1X,A,/,6X,'SHRINK FACTOR  ',F7.2,1X,'%',10X,"
        "'SWELL FACTOR     ',F7.2,1X,'%',/)",
        {VOLSCM.vertical_shift, UNAMCM.length, VOLSCM.horizontal_shift, UNAMCM.length, VOLSCM.shrink * 100.0f,
         VOLSCM.swell * 100.0f});
}

void DTLHED(float station, float cut_area, float fill_area) {
    const StationText begin = station_items(VOLSCM.begin_station), end = station_items(VOLSCM.end_station);
    out("(/,6X,'DETAIL EARTHWORK FROM STATION ',I5,'+',F5.2,' TO STATION ',I5,'+',F5.2,/)",
        {begin.hundreds, begin.rest, end.hundreds, end.rest});
    PRCNST();
    out("(2X,'X-SECTION',3X,'---AREA--- sq ',A,'---',5X,'---VOLUME cu ',A,'---',4X,'---ADJUSTED cu ',A,'---',/,3X,"
        "'STATION',8X,'CUT',5X,'FILL',8X,'CUT',7X,'FILL',6X,'TOTAL',9X,'ACCUM',/)",
        {UNAMCM.volume, UNAMCM.volume, UNAMCM.volume});
    const StationText s = station_items(station);
    out("(1X,I5,'+',F5.2,2F9.1)", {s.hundreds, s.rest, cut_area, fill_area});
    // Three lines of title, three from PRCNST, three of column heading and the station line.
    count(10);
}

void DETAIL(bool first, float distance, float previous_station, float previous_cut, float previous_fill,
            float station, float cut_area, float fill_area) {
    bool page = false;
    LNNEED(first ? 10 : 3, page);
    // On a new page the heading carries the previous station again, so that the volume line below
    // it still stands between its two stations.
    if (first || page) DTLHED(previous_station, previous_cut, previous_fill);
    if (first) return;
    const float length_factor = UFACCM.factors[0];
    // Average end areas: the mean of the two areas times the distance. With American units the
    // areas are headed in square yards and factors[0] = 3 brings feet to yards, so areas of 10 and
    // 20 over 100 ft give 15 * 100 / 3 = 500 cu yd.
    const float cut = (previous_cut + cut_area) / 2.0f * distance / length_factor;
    const float fill = (previous_fill + fill_area) / 2.0f * distance / length_factor;
    // Cut is reduced by the shrink factor before fill is added. Fill carries a negative sign, as
    // FINAL takes a positive sum for excess.
    const float adjusted = as_reported(VOLSCM.shrink * cut + fill);
    // The ACCUM column is not summed here; it is read from the running state behind
    // mass_ordinate().
    const float total = as_reported(mass_ordinate());
    out("(30X,3F11.1,F14.1)", {cut, fill, adjusted, total});
    const StationText s = station_items(station);
    out("(1X,I5,'+',F5.2,2F9.1)", {s.hundreds, s.rest, cut_area, fill_area});
    INCLNS(2, page);
    if (page) DTLHED(station, cut_area, fill_area);
}

// Prints three blocks, with room reserved for each in turn so that a page can start between them.
// `shrink` divides twice and must not be zero.
void FINAL(float begin, float end, float cut, float fill, float haul, float shrink, float swell) {
    bool page = false;
    LNNEED(8, page);
    const StationText b = station_items(begin), e = station_items(end);
    out("(/,6X,'TOTAL EARTHWORK FROM STATION ',I5,'+',F5.2,' TO STATION ',I5,'+',F5.2,/)",
        {b.hundreds, b.rest, e.hundreds, e.rest});
    PRCNST();
    count(6);

    LNNEED(4, page);
    // With American units factors[3] is 5280, feet to miles. A haul of 10,560,000 with swell 1.2
    // and shrink 0.8 gives 12,672,000 / 4224 = 3000 yd-mi.
    const float hauled = swell * haul / (UFACCM.factors[3] * shrink);
    out("(6X,'VOLUMETRIC CUT    ',F14.1,/,6X,'VOLUMETRIC FILL   ',F14.1,/,6X,'TOTAL HAUL        ',F14.1,1X,A,/)",
        {cut, fill, hauled, UNAMCM.haul});
    count(4);

    LNNEED(2, page);
    const float adjusted = shrink * cut + fill;
    // An excess is divided by the shrink factor to state it as cut before shrinkage: shrink 0.8,
    // cut 1000 and fill -600 leave 200, printed as 250. A deficit is printed undivided, first with
    // its sign and then without; a sum of exactly zero goes that way too.
    if (adjusted > 0.0f) {
        const float excess = adjusted / shrink;
        out("(6X,'ADJUSTED TOTAL    ',F14.1,6X,'(',F14.1,' cu',A,' EXCESS)',/)", {excess, excess, UNAMCM.volume});
    } else {
        out("(6X,'ADJUSTED TOTAL    ',F14.1,6X,'(',F14.1,' cu',A,' DEFICIT)',/)",
            {adjusted, -adjusted, UNAMCM.volume});
    }
    count(2);
}

void DCHCL(const Line& offsets, const Line& elevations, std::int16_t start, std::int16_t pairs,
           float& centre_offset, float& centre_elevation, bool& not_found) {
    // `start` must be the template edge, as the scan runs forward from it.
    ditch_centre(offsets, elevations, start, start + pairs, centre_offset, centre_elevation, not_found);
}

void LISTNG() {
    if (FILECM.page_per_report) new_page();
    bool page = false;
    LNNEED(7, page);
    const StationText b = station_items(VOLSCM.begin_station), e = station_items(VOLSCM.end_station);
    out("(6X,'CROSS SECTION LISTING FROM STATION ',I5,'+',F5.2,' TO STATION ',I5,'+',F5.2,/)",
        {b.hundreds, b.rest, e.hundreds, e.rest});
    out("(6X,'VERTICAL SHIFT ',F7.2,1X,A2,9X,'HORIZONTAL SHIFT ',F7.2,1X,A2,/)",
        {VOLSCM.vertical_shift, UNAMCM.length, VOLSCM.horizontal_shift, UNAMCM.length});
    count(5);
    // The listing runs whatever went wrong before it, and leaves the flag
    // set when it was, or when a section fails here.
    const bool earlier = VOLSCM.error;
    // The loop below runs on this same flag, so one left set would end the listing before its
    // first section.
    VOLSCM.error = false;
    bool failed = false;
    READX();
    while (!VOLSCM.error) {
        float lx = 0.0f, ly = 0.0f, rx = 0.0f, ry = 0.0f;
        std::int16_t le = 0, re = 0;
        bool assembly_failed = false;
        ASEMBL(lx, ly, rx, ry, le, re, assembly_failed);
        // A failed assembly is only remembered: the section is still listed and the walk goes on,
        // unlike in STAKNG.
        failed = failed || assembly_failed;
        LNNEED(7, page);
        const StationText s = station_items(XSECCM.station);
        out("(/,12X,20('-'),' STATION ',I5,'+',F5.2,1X,20('-'))", {s.hundreds, s.rest});
        count(2);
        if (VOLSCM.existing_given)
            list_ground("(/,35X,'EXISTING GROUND')", XSECCM.existing_offsets, XSECCM.existing_elevations,
                        XSECCM.existing_count);
        if (VOLSCM.finished_given) {
            LNNEED(7, page);
            list_ground("(/,36X,'FINISH GROUND')", XSECCM.finished_offsets, XSECCM.finished_elevations,
                        XSECCM.finished_count);
        }
        // Tested before NEXTX, so that no section is asked for beyond the range.
        if (!more_in_range()) break;
        NEXTX();
    }
    // The flag was cleared above, so the earlier state has to be joined in again or the error
    // would be lost to the rest of the run.
    VOLSCM.error = earlier || failed || VOLSCM.error;
}

void STAKNG() {
    if (FILECM.page_per_report) new_page();
    bool page = false;
    LNNEED(10, page);
    const StationText b = station_items(VOLSCM.begin_station), e = station_items(VOLSCM.end_station);
    out("(6X,'CROSS SECTION STAKING FROM STATION',I6,'+',F5.2,' TO STATION',I6,'+',F5.2,//,6X,'VERTICAL SHIFT',"
        "F8.2,1X,A2,9X,'HORIZONTAL SHIFT',F8.2,1X,A2)",
        {b.hundreds, b.rest, e.hundreds, e.rest, VOLSCM.vertical_shift, UNAMCM.length, VOLSCM.horizontal_shift,
         UNAMCM.length});
    count(3);
    // After an earlier error the report consists of its heading alone.
    if (VOLSCM.error) return;
    READX();
    while (!VOLSCM.error) {
        float lx = 0.0f, ly = 0.0f, rx = 0.0f, ry = 0.0f;
        std::int16_t le = 0, re = 0;
        // A section that cannot be assembled ends the whole report, since the tie points, slopes
        // and ditches below all come from the assembly.
        if (!assembled("STAKNG", lx, ly, rx, ry, le, re)) return;
        LNNEED(6, page);
        const StationText s = station_items(XSECCM.station);
        out("(/,13X,19('-'),' STATION',I6,'+',F5.2,1X,19('-'),/)", {s.hundreds, s.rest});
        count(3);
        tie_points(lx, ly, rx, ry);

        LNNEED(8, page);
        out(kSlopeHeading);
        count(2);
        // The left segments from the catch point inward, numbered from the
        // template edge outward; the right ones from the edge outward.
        const int left_segments = SLOPCM.left_slope_start - 1;
        // With left_slope_start 4 there are three segments: j = 1, at the catch point, is numbered
        // 3 and j = 3, at the template edge, is numbered 1. A start of 0 or 1 gives none.
        for (int j = 1; j <= left_segments; ++j) slope_segment(true, left_segments - j + 1, j);
        out("(/)");
        LNNEED(7, page);
        // The right slopes share the heading of the left ones unless a page has started between
        // them.
        if (page) out(kSlopeHeading);
        count(2);
        // A start of 0 means no right slope. With a start of 9 and 12 finished points, segments 9,
        // 10 and 11 are numbered 1 to 3; the last point only ends a segment.
        if (SLOPCM.right_slope_start > 0)
            for (int j = SLOPCM.right_slope_start; j < XSECCM.finished_count; ++j)
                slope_segment(false, j - SLOPCM.right_slope_start + 1, j);

        if (DTCHCM.left_built) ditch(true, DTCHCM.left_ditch_start, DTCHCM.left_pairs);
        if (DTCHCM.right_built) ditch(false, DTCHCM.right_ditch_edge, DTCHCM.right_pairs);
        // `le` is the existing-ground index the assembly gave for the left side; starting there
        // skips the ground outside the left catch point.
        catch_points(le);
        if (!more_in_range()) break;
        NEXTX();
    }
}

}  // namespace earth
