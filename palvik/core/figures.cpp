#include "palvik/core/figures.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "palvik/core/blocks.h"
#include "palvik/core/command_numbers.h"
#include "palvik/core/jobfiles.h"
#include "palvik/core/reports.h"
#include "runtime/checked.h"

namespace palvik {

namespace {

std::int16_t entry(std::int16_t k) {
    std::int16_t v = 0;
    PALFA(JOBCM.slot, 1, k, v);
    return v;
}

void put_entry(std::int16_t k, std::int16_t v) { PALFA(JOBCM.slot, 2, k, v); }

// A list position outside the entries written (a figure datum that failed
// leaves 0, a list without its end mark runs past LFGAD) is the end of the
// list: the walk never reads beyond the figure file.
bool outside_entries(std::int16_t k) { return k < 1 || k > JOBCM.LFGAD; }

}  // namespace

void PALFA(std::int16_t NPOS, std::int16_t ISWOP, std::int16_t NREC, std::int16_t& INTGR) {
    PALD1(ISWOP == 2 ? 2 : 1, job_unit(NPOS, 1), static_cast<std::int16_t>(NREC + 10), INTGR);
}

void KZFIG(std::int16_t& NLOC, std::int16_t& NPT, std::int16_t& IND) {
    for (;;) {
        if (outside_entries(NLOC)) {
            NPT = kEndMark;
            IND = 0;
            return;
        }
        const std::int16_t e = entry(NLOC);
        if (e >= 0) {
            NPT = e;
            IND = 0;
            if (e >= kEndMark) return;
        } else if (e <= -kEndMark) {
            ++NLOC;  // an attribute without its point is passed over
            continue;
        } else {
            const std::int16_t m = static_cast<std::int16_t>(-e);
            IND = m;
            if (NPT == m) {  // a run that ends at the point before it holds no further point
                ++NLOC;
                continue;
            }
            NPT = static_cast<std::int16_t>(NPT + (m >= NPT ? 1 : -1));
            if (NPT != m) return;  // NLOC stays on the run
        }
        ++NLOC;
        const int next = (outside_entries(NLOC) ? kEndMark : entry(NLOC)) + kEndMark;
        IND = static_cast<std::int16_t>(std::min(next, 32767));
        if (IND < 0) ++NLOC;  // the attribute of NPT is consumed
        return;
    }
}

void KZFRG(std::int16_t& NLOC, std::int16_t& FIRST, std::int16_t& LAST, std::int16_t& STEP) {
    for (;;) {
        STEP = 0;
        if (outside_entries(NLOC)) return;
        const std::int16_t e = entry(NLOC);
        if (e >= kEndMark) return;
        ++NLOC;
        if (e <= -kEndMark) continue;  // attributes are skipped
        STEP = 1;
        if (e >= 0) {
            FIRST = LAST = e;
            return;
        }
        const std::int16_t m = static_cast<std::int16_t>(-e);
        STEP = m >= LAST ? 1 : -1;  // a run to the previous point itself is empty
        FIRST = static_cast<std::int16_t>(LAST + STEP);
        LAST = m;
        return;
    }
}

std::int16_t last_stored_entry() {
    for (std::int16_t k = JOBCM.LFGAD; k >= 1; --k)
        if (entry(k) > kEndMark) return k;
    return 0;
}

std::int16_t find_figure(std::int16_t KFG) { return find_figure(KFG, JOBCM.slot, JOBCM.last_stored_entry); }

std::int16_t find_figure(std::int16_t KFG, std::int16_t NPOS, std::int16_t LAST) {
    std::int16_t start = 1;
    for (std::int16_t k = 1; k <= LAST; ++k) {
        std::int16_t e = 0;
        PALFA(NPOS, 1, k, e);
        if (e < kEndMark) continue;
        if (e == kEndMark + KFG) return start;
        start = static_cast<std::int16_t>(k + 1);
    }
    return 0;
}

std::int16_t append_working_entry(std::int16_t value) {
    if (JOBCM.last_working_entry >= kLastFigureEntry) {
        JOBCM.entries_refused = true;
        return JOBCM.last_working_entry;
    }
    const std::int16_t pos = static_cast<std::int16_t>(JOBCM.last_working_entry + 1);
    if (pos > JOBCM.LFGAD) {
        std::int16_t size = 0;
        PALSZ(1, JOBCM.slot, pos, size);
    }
    put_entry(pos, value);
    JOBCM.last_working_entry = pos;
    return pos;
}

void figure_file_full() {
    PALER(1);
    rt::checked::write_formatted(LINECM.MOUT, "(2X,'FIGURE FILE FULL')", {});
}

bool figure_entries_fit(int LAST, int COUNT) {
    if (LAST + COUNT <= kLastFigureEntry) return true;
    figure_file_full();
    return false;
}

void KZDEL() {
    const auto& D = DATACM;
    if (D.NMCMD < cmd::kFetchFigures) return;
    // The figure numbers to delete, as low-high pairs.
    std::vector<std::pair<int, int>> pairs;
    if (D.NMCMD == cmd::kFetchFigures) {
        pairs.emplace_back(0, 0);
    } else {
        std::int16_t loc = D.integer(1);
        if (loc < 1) return;  // no list of figure numbers: the datum failed
        std::int16_t first = 0, last = 0, step = 0;
        for (;;) {
            KZFRG(loc, first, last, step);
            if (step == 0) break;
            const bool empty = step > 0 ? first > last : first < last;
            if (!empty) pairs.emplace_back(std::min(first, last), std::max(first, last));
        }
    }
    auto deleted = [&](int n) {
        return std::any_of(pairs.begin(), pairs.end(), [n](const auto& p) { return n >= p.first && n <= p.second; });
    };

    // The stored lists, marked and then packed from entry 1.
    const std::int16_t stored = JOBCM.last_stored_entry;
    std::vector<std::int16_t> entries(static_cast<std::size_t>(std::max<int>(stored, 0)));
    for (std::int16_t k = 1; k <= stored; ++k) entries[static_cast<std::size_t>(k - 1)] = entry(k);
    std::vector<bool> dropped(entries.size(), false);  // by the end mark of each list
    std::size_t start = 0;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        if (entries[k] < kEndMark) continue;
        if (deleted(entries[k] - kEndMark)) {
            dropped[k] = true;
            if (start < k && entries[start] != 0) put_entry(static_cast<std::int16_t>(start + 1), 0);
        } else {
            dropped[k] = start < k && entries[start] == 0;  // deleted before
        }
        start = k + 1;
    }
    std::int16_t out = 0;
    start = 0;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        if (entries[k] < kEndMark) continue;
        if (!dropped[k]) {
            for (std::size_t j = start; j <= k; ++j) {
                ++out;
                if (static_cast<std::size_t>(out) != j + 1) put_entry(out, entries[j]);
            }
        }
        start = k + 1;
    }
    JOBCM.last_stored_entry = out;
    JOBCM.last_working_entry = out;
    std::int16_t size = 0;
    PALSZ(1, JOBCM.slot, out, size);
}

}  // namespace palvik
