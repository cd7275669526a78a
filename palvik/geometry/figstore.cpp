/*
 * Keeps numbered point lists in the job's figure file and prints them back in typed form. KZSLF
 * picks the work by command number. A store settles on entries lent in memory what has to change,
 * writes the differing entries to the file, and then hands the memory copy back and updates the
 * job's last stored and last working entries. The old list of a changed figure is reported before
 * the file is touched. Listing takes the stored entries, orders the lists by number and prints
 * those in the ranges the command gives, stopping at an interrupt request.
 */
#include "palvik/geometry/figstore.h"

#include <algorithm>
#include <map>

#include "palvik/core/blocks.h"
#include "palvik/core/command_numbers.h"
#include "palvik/core/figures.h"
#include "palvik/core/jobfiles.h"
#include "palvik/core/reports.h"
#include "palvik/core/trace.h"
#include "runtime/fixtext.h"
#include "runtime/checked.h"
#include "runtime/units.h"

namespace palvik {

namespace {

// kEndMark itself closes a list without a figure number, kEndMark + n the list of figure n; both
// count as ends.
bool is_end(std::int16_t e) { return e >= kEndMark; }

// The first entry (from 1) of the list whose end entry is at END, the lists
// before it beginning no earlier than FLOOR + 1.
int list_start(const std::vector<std::int16_t>& e, int end, int floor) {
    // Steps back from END until an entry closes an earlier list or FLOOR is reached. With 3, 7,
    // 10005, 4, 10000, END 5 and FLOOR 0, k stops at 3 and the list starts at entry 4.
    int k = end - 1;
    while (k > floor && !is_end(e[static_cast<std::size_t>(k - 1)])) --k;
    return k + 1;
}

// The first entry (from 1) of entries 1 to COUNT that equals V, or 0.
int find_entry(const std::vector<std::int16_t>& e, int count, std::int16_t v) {
    const auto end = e.begin() + count;
    const auto it = std::find(e.begin(), end, v);
    return it == end ? 0 : static_cast<int>(it - e.begin()) + 1;
}

}  // namespace

StoreOutcome store_figure(FigureArea& area, int n, bool remove_old, int old_end) {
    auto& e = area.entries;
    auto at = [&](int k) -> std::int16_t& { return e[static_cast<std::size_t>(k - 1)]; };
    const auto mark = static_cast<std::int16_t>(kEndMark + n);
    StoreOutcome out;
    // Entries S + 1 to W hold the working lists; without an end entry at W there is no finished
    // list to store.
    const bool working = area.S < area.W && is_end(at(area.W));
    // The list to store is the one that ends at W, whatever working lists
    // come before it.
    const int new_start = working ? list_start(e, area.W, area.S) : area.W + 1;

    // Starts one past W, so an outcome that changes nothing asks the caller for no writes.
    out.first_changed = area.W + 1;
    if (old_end < 0) old_end = find_entry(e, area.W, mark);
    if (old_end == 0) {
        if (!working) return out;
        // A new figure needs no copying: the list stays where it is and its end entry takes the
        // number. Moving S up to W takes any working lists before it into the stored part as well.
        at(area.W) = mark;
        out.first_changed = area.W;
        area.S = area.W;
        out.result = StoreResult::stored;
        out.first = new_start;
        return out;
    }
    const int old_start = list_start(e, old_end, 0);
    if (!working) return out;
    // Both lists close with an end entry, so the scan cannot leave them. They are equal when both
    // end at the same step; 4, 5 against 4, 5, 6 is a change.
    int i = 0;
    while (!is_end(at(old_start + i)) && !is_end(at(new_start + i)) && at(old_start + i) == at(new_start + i)) ++i;
    if (is_end(at(old_start + i)) && is_end(at(new_start + i))) {
        out.result = StoreResult::unchanged;
        out.first = old_start;
        return out;
    }
    out.result = StoreResult::changed;
    out.first_changed = old_start;
    // Copied before the entries are erased or overwritten below, because the report needs the old
    // list.
    out.previous.assign(e.begin() + (old_start - 1), e.begin() + (old_end - 1));
    if (remove_old) {
        // The length takes in the end entry. With 1, 2, 3, 10005, 4, 5, 10000, S 4 and W 7,
        // storing figure 5 erases four entries: W becomes 3, the entry there becomes 10005, and
        // the new list starts at 5 - 4 = 1.
        const int length = old_end - old_start + 1;
        e.erase(e.begin() + (old_start - 1), e.begin() + old_end);
        area.W -= length;
        at(area.W) = mark;
        area.S = area.W;
        out.first = new_start - length;
    } else {
        // The old list keeps its room, so later entries keep their positions. Its number has to
        // go, or a search for the mark would find the old list first. In an empty list both writes
        // fall on one entry, and the end mark, written last, stays.
        at(old_start) = 0;
        at(old_end) = kEndMark;
        at(area.W) = mark;
        area.S = area.W;
        out.first = new_start;
    }
    return out;
}

std::vector<std::string> figure_listing(int n, std::span<const std::int16_t> entries) {
    std::vector<std::string> lines;
    std::string line(70, ' ');
    auto put = [&](int item, std::string_view text) {
        for (std::size_t i = 0; i < text.size(); ++i) line[static_cast<std::size_t>(item - 1) + i] = text[i];
    };
    const std::string number = std::to_string(n);
    put(18 - static_cast<int>(number.size()), number);
    put(19, "(");
    int last = 19;  // the last item used
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::int16_t e = entries[i];
        if (e <= -kEndMark) continue;  // shown with its point
        std::string text = std::to_string(std::abs(static_cast<int>(e)));
        if (i + 1 < entries.size() && entries[i + 1] <= -kEndMark)
            text = "C" + text + (entries[i + 1] == kAttributeRight ? "R" : "L");
        // One item stays free before each number, and a run's minus sign takes that place: 1, -5,
        // 7 with the right-turn attribute, 9 is shown as ( 1-5 C7R 9).
        int start = last + 2;
        // A number has at most five digits, so a centre takes up to seven items. Started at 63 it
        // ends at 69, which leaves item 70 for the closing bracket.
        if (start > 63) {
            lines.push_back(line.substr(0, static_cast<std::size_t>(last)));
            line.assign(70, ' ');
            start = 20;
        }
        if (e < 0) put(start - 1, "-");
        put(start, text);
        last = start + static_cast<int>(text.size()) - 1;
    }
    put(last + 1, ")");
    lines.push_back(line.substr(0, static_cast<std::size_t>(last + 1)));
    return lines;
}

namespace {

// Entries 1 to LAST of the current job's figure file.
std::vector<std::int16_t> read_entries(int last) { return figure_entries(JOBCM.slot, last); }

void write_listing_line(int unit, const std::string& text) {
    std::vector<std::int16_t> words;
    words.reserve(text.size());
    for (char c : text) words.push_back(rt::fixtext::word1(c));
    rt::checked::write_formatted(unit, "(1X,70A1)", {rt::Item::words(words)});
}

// A figure's lines on the report unit, each announced to the page check,
// and the blank line after it.
void report_figure(int n, std::span<const std::int16_t> list) {
    for (const auto& l : figure_listing(n, list)) {
        PALHD(0, 1);
        write_listing_line(LINECM.MOUT, l);
    }
    PALHD(1, 0);
}

void store(std::int16_t ISW) {
    auto& D = DATACM;
    const int n = static_cast<int>(D.rdata(1));
    if (n < 1 || n > LIMTCM.highest_figure) {
        PALER(1);
        rt::checked::write_formatted(LINECM.MOUT, "(2X,'INVALID FIGURE',I6)", {n});
        return;
    }
    D.rdata(10) = n;
    const bool compact = D.NMCMD == cmd::kStoreFigure;
    FigureArea area{lend_figure_entries(JOBCM.slot, JOBCM.last_working_entry), JOBCM.last_stored_entry,
                    JOBCM.last_working_entry};
    const StoreOutcome out =
        store_figure(area, n, compact, figure_end_entry(JOBCM.slot, static_cast<std::int16_t>(kEndMark + n), area.W));
    // Room is checked when the stored part grows. If the list taken out is at least as long as the
    // working part, S ends no higher than it was.
    if (area.S > JOBCM.last_stored_entry && !figure_entries_fit(area.S, kWorkingRoom)) {
        // Nothing written: the entries lent are given up, and the next store
        // reads them from the file as it is.
        return_figure_entries(JOBCM.slot, {}, 0);
        return;
    }
    // The file is still as it was: a changed figure compares the new entries
    // with it, and a figure stored anew changed only the entry at W.
    const std::vector<std::int16_t> before =
        out.result == StoreResult::changed ? read_entries(JOBCM.last_working_entry) : std::vector<std::int16_t>{};
    if (out.result == StoreResult::changed) {
        PALER(0);
        rt::checked::write_formatted(LINECM.MOUT, "(2X,'FIGURE',I5,' CHANGED')", {n});
        PALHD(0, 1);
        rt::checked::write_formatted(LINECM.MOUT, "(10X,'PREVIOUS VALUE OF FIGURE',I5,' WAS')", {n});
        report_figure(n, out.previous);
    }
    // For an unchanged figure, or with no list to store, the loop has nothing to do. After a
    // change BEFORE reaches at least to W, as W can only shrink, and entries that kept their value
    // are not written again.
    for (int k = out.first_changed; k <= area.W; ++k) {
        std::int16_t v = area.entries[static_cast<std::size_t>(k - 1)];
        if (before.empty() || v != before[static_cast<std::size_t>(k - 1)])
            PALFA(JOBCM.slot, 2, static_cast<std::int16_t>(k), v);
    }
    if (area.W < JOBCM.last_working_entry) {
        // The entries moved down leave nothing of use behind them.
        std::int16_t size = 0;
        PALSZ(1, JOBCM.slot, static_cast<std::int16_t>(area.W), size);
    }
    return_figure_entries(JOBCM.slot, std::move(area.entries), out.first_changed);
    JOBCM.last_stored_entry = static_cast<std::int16_t>(area.S);
    JOBCM.last_working_entry = static_cast<std::int16_t>(area.W);
    if (out.result == StoreResult::nothing) return;
    if (out.result != StoreResult::changed || compact) D.rdata(1) = out.first;
    if (D.NMCMD == cmd::kFetchFigures || LINECM.listing_switch < 0 || !(ISW == 1 || (ISW == 2 && tracing()))) return;
    PALHD(0, 1);
    rt::checked::write_formatted(LINECM.MOUT, "(13X,I4)", {n});
}

void list(bool save) {
    // A negative listing switch silences the save file as well as the report.
    if (LINECM.listing_switch < 0 || (save && LINECM.save_unit <= 0)) return;
    // The stored figures by number: the first list of each.
    const std::vector<std::int16_t> stored = read_entries(JOBCM.last_stored_entry);
    std::map<int, std::pair<int, int>> figures;  // number -> first entry and end entry (from 0)
    for (int k = 0, start = 0; k < static_cast<int>(stored.size()); ++k) {
        const std::int16_t e = stored[static_cast<std::size_t>(k)];
        if (!is_end(e)) continue;
        // emplace keeps a pair that is already there, so the first of two lists with one number
        // counts. 4, 5, 10003 gives figure 3 the pair (0, 2), its end entry left out of the span.
        // A list closed by kEndMark itself has no number and is passed over.
        if (e > kEndMark) figures.emplace(e - kEndMark, std::make_pair(start, k));
        start = k + 1;
    }
    std::int16_t loc = static_cast<std::int16_t>(DATACM.rdata(1)), first = 0, last = 0, step = 0;
    for (;;) {
        KZFRG(loc, first, last, step);
        if (step == 0) return;
        const int low = std::min(first, last), high = std::max(first, last);
        if ((step > 0 && first > last) || (step < 0 && first < last)) continue;  // an empty range
        // False means an interrupt request, which ends the whole listing and not just the current
        // range.
        auto show = [&](const std::pair<const int, std::pair<int, int>>& f) {
            KZINT();
            if (INTRCM.go_on < 0) return false;
            const std::span<const std::int16_t> list(stored.data() + f.second.first,
                                                     static_cast<std::size_t>(f.second.second - f.second.first));
            if (!save) {
                report_figure(f.first, list);
                return true;
            }
            for (const auto& l : figure_listing(f.first, list)) {
                KZINT();
                if (INTRCM.go_on < 0) return false;
                write_listing_line(LINECM.save_unit, l);
            }
            return true;
        };
        // Numbers in the range that have no stored figure are passed over without a message.
        auto from = figures.lower_bound(low), to = figures.upper_bound(high);
        if (step > 0) {
            for (auto it = from; it != to; ++it)
                if (!show(*it)) return;
        } else {
            // The reverse iterator made from TO refers to the figure just before it, the highest
            // in the range.
            for (auto it = std::make_reverse_iterator(to); it != std::make_reverse_iterator(from); ++it)
                if (!show(*it)) return;
        }
    }
}

}  // namespace

// Both store commands go through store, which tells them apart by NMCMD; ISW has no effect on the
// listings.
void KZSLF(std::int16_t ISW) {
    trace("(' =KZSLF ENTRY= ')");
    switch (DATACM.NMCMD) {
        case cmd::kStoreFigure:
        case cmd::kFetchFigures: store(ISW); break;
        case cmd::kShowFigures: list(false); break;
        case cmd::kWriteFigures: list(true); break;
        default: break;
    }
    trace("(' =KZSLF EXIT= ')");
}

}  // namespace palvik
