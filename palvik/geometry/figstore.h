// The figure store: a point list kept under a figure number in the job's
// figure file (commands 70 and 86, and the figure division's new list),
// reporting when an existing figure is changed, and figures listed in
// their typed form on the report unit (82) or into the save file (84).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace palvik {

// The figure-list area of the figure file held in memory: entries 1 to W
// (ENTRIES[k - 1] is entry k), the last stored entry S and the last entry
// of the working lists W.
struct FigureArea {
    std::vector<std::int16_t> entries;
    int S = 0;
    int W = 0;
};

enum class StoreResult {
    nothing,    // no working list to store
    stored,     // a new figure
    unchanged,  // the figure held the same list already
    changed,    // the figure held another list (PREVIOUS)
};
struct StoreOutcome {
    StoreResult result = StoreResult::nothing;
    std::vector<std::int16_t> previous;  // the old list, without its end entry
    int first = 0;                       // first entry of the stored figure
    int first_changed = 0;               // no entry before it was changed
};

// Stores the working list that ends at W as figure N. REMOVE_OLD (command
// 70) takes an old list of that number out of the area; otherwise (86) the
// old list is marked deleted (first entry 0, end entry 10000) and left in
// place.
// OLD_END, when not negative, is the first entry that holds figure N's end
// entry (0 none), as a search of entries 1 to W would find it.
StoreOutcome store_figure(FigureArea& area, int n, bool remove_old, int old_end = -1);

// The lines (70 items at most, without the record's leading blank) that
// show figure N with ENTRIES (its list without the end entry) as it is
// typed: the number in items 14 to 17, "(" in item 19, runs as "-" and the
// last point, centres as C, the number and R or L, ")" after the last one.
std::vector<std::string> figure_listing(int n, std::span<const std::int16_t> entries);

// ISW 1 echoes a stored figure's number while the listing is on, 2 only
// while tracing. Executes NMCMD of the decoded command: 70 and 86 store the
// working list as figure RDATA(1) (leaving the position of its first entry
// in RDATA(1) and the number in RDATA(10)), 82 and 84 list the figures of
// the number list RDATA(1); 83 does nothing.
void KZSLF(std::int16_t ISW);

}  // namespace palvik
