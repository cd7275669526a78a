/*
 * Gathers the points of one feature in the shared PBUFCM and writes them as lines of the data
 * file. INTCRD must come first, as it sets the kind and marks the first line as unwritten; PUTCRD
 * and DELCRD then work at the buffer's end. When the buffer is full PUTCRD has DMPHLF make room,
 * and DMPALL writes what is left. A feature that is given up is just not written, and the next
 * INTCRD empties the buffer.
 */
#include "digit/buffer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "digit/entry.h"
#include "digit/run.h"
#include "digit/tablet/screen_text.h"
#include "runtime/checked.h"
#include "services/screen.h"

namespace digit {

using tablet::show;
using tablet::message;
using tablet::formatted;

struct PBUFCM PBUFCM;

namespace {

// The keyword field of the feature lines.
constexpr std::size_t kKeywordWidth = 8;

std::string keyword_field(std::string_view keyword) {
    std::string field(keyword);
    // Padding to eight characters keeps the coordinate columns in line whatever the keyword.
    field.resize(kKeywordWidth, ' ');
    return field;
}

// Writes points 1 to n of the buffer as the feature's lines.
void write_points(int n) {
    auto& b = PBUFCM;
    const auto at = [](int point) { return static_cast<std::size_t>(point - 1); };
    std::string field = keyword_field(!b.first                          ? "*"
                                      : b.kind == kPointsFeature        ? "POINTS"
                                      : b.kind == kContourFeature       ? "CONTOUR"
                                                                        : "PATH");
    switch (b.kind) {
        case kContourFeature:
            // Three points go on a line: with n = 5 the lines hold points 1 to 3 and 4 to 5, and
            // with n = 0 nothing is written.
            for (int i = 1; 3 * i - 2 <= n; ++i) {
                const int from = 3 * i - 2, to = std::min(3 * i, n);
                std::vector<rt::Item> items{field};
                for (int p = from; p <= to; ++p) {
                    items.emplace_back(b.x[at(p)]);
                    items.emplace_back(b.y[at(p)]);
                    // The contour's value follows the first point only, which makes seven numbers
                    // on a full first line; later lines carry up to six after ten blanks.
                    if (b.first && p == from) items.emplace_back(b.feature_value);
                }
                if (b.first) {
                    rt::checked::write_formatted(DGUNCM.data, "(1X,A,7F10.2)", items);
                    b.first = false;
                    field = keyword_field("*");
                } else {
                    rt::checked::write_formatted(DGUNCM.data, "(1X,A,10X,6F10.2)", items);
                }
            }
            break;
        case kBoundaryFeature: {
            int p = 1;
            if (b.first && n > 0) {
                data_line("(1X,'DEFINE_BOUNDARY',2F10.2)", {b.x[0], b.y[0]});
                b.first = false;
                p = 2;
            }
            for (; p <= n; ++p) data_line("(5X,'INVERSE',2F10.2)", {b.x[at(p)], b.y[at(p)]});
            break;
        }
        default:   // PATH, POINTS
            // Two points go on a line, each with its own elevation. The flag first is left for
            // DMPALL and DMPHLF to clear.
            for (int i = 1; 2 * i - 1 <= n; ++i) {
                std::vector<rt::Item> items{field};
                for (int p = 2 * i - 1; p <= std::min(2 * i, n); ++p) {
                    items.emplace_back(b.x[at(p)]);
                    items.emplace_back(b.y[at(p)]);
                    items.emplace_back(b.z[at(p)]);
                }
                rt::checked::write_formatted(DGUNCM.data, "(1X,A,10X,6F10.2)", items);
                field = keyword_field("*");
            }
            break;
    }
}

}  // namespace

void data_line(std::string_view layout, std::initializer_list<rt::Item> items) {
    rt::checked::write_formatted(DGUNCM.data, layout, items);
}

bool point_fits(float x, float y, float z) {
    return fits_field("(F10.2)", x) && fits_field("(F10.2)", y) && fits_field("(F10.2)", z);
}

void point_refused() { message("Coordinates too large for the data file - reenter point", 1, 2); }

void INTCRD(std::int16_t kind, float value) {
    PBUFCM.feature_open = true;
    PBUFCM.kind = kind;
    PBUFCM.count = 0;
    PBUFCM.feature_count = 0;
    PBUFCM.first = true;
    PBUFCM.feature_value = value;
}

void PUTCRD(float x, float y, float z) {
    if (PBUFCM.count >= kBufferPoints) DMPHLF();
    // feature_count goes on past a partial write: the 101st point is shown as 101 but stands at
    // index 52.
    ++PBUFCM.feature_count;
    ++PBUFCM.count;
    const auto i = static_cast<std::size_t>(PBUFCM.count - 1);
    PBUFCM.x[i] = x;
    PBUFCM.y[i] = y;
    PBUFCM.z[i] = z;
}

void DELCRD() {
    if (PBUFCM.count > 0) {
        --PBUFCM.count;
        --PBUFCM.feature_count;
        return;
    }
    PBUFCM.feature_count = 0;
    message("BUFFER EMPTY - cannot delete point", 1, 2, true);
}

void DSPCRD() {
    svc::CLRFT(18, 18);
    if (PBUFCM.count > 0) {
        const auto i = static_cast<std::size_t>(PBUFCM.count - 1);
        show(18, 5,
             formatted("(I4,' X = ',F10.2,6X,'Y = ',F10.2,6X,'ELEV = ',F10.2)",
                       {PBUFCM.feature_count, PBUFCM.x[i], PBUFCM.y[i], PBUFCM.z[i]}));
    }
    svc::DMPBUF();
}

void DMPALL() {
    write_points(PBUFCM.count);
    PBUFCM.count = 0;
    PBUFCM.first = false;
}

void DMPHLF() {
    // A multiple of 6 fills whole lines of both two and three points: 100 / 12 * 6 is 48. Fewer
    // than 12 points give 0.
    const int m = PBUFCM.count / 12 * 6;
    write_points(m);
    const auto moved = static_cast<std::ptrdiff_t>(m);
    // The kept points move to the front, 52 of 100; copying forwards is right as the target lies
    // before the source.
    for (auto* coordinate : {&PBUFCM.x, &PBUFCM.y, &PBUFCM.z})
        std::copy(coordinate->begin() + moved, coordinate->begin() + PBUFCM.count, coordinate->begin());
    PBUFCM.count = static_cast<std::int16_t>(PBUFCM.count - m);
    PBUFCM.first = false;
}

OpenFeature::~OpenFeature() { PBUFCM.feature_open = false; }

void write_open_feature() {
    if (!PBUFCM.feature_open) return;
    // Cleared before the writing, so a second call finds no open feature and writes nothing twice.
    PBUFCM.feature_open = false;
    DMPALL();
}

}  // namespace digit
