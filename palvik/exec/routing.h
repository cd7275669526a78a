// Command routing: each executive has one table of its routines, written in
// the shape of the routine tables that describe its commands: a row lists
// the numbers it covers as such a table writes them ("2-5, 14") and names
// the routine they run. The same table dispatches a command and answers
// whether a number reaches a routine that is part of this program (the
// command tables may route only to those), so a routine is added to the
// program by filling in its row.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <type_traits>

namespace palvik {

// The numbers of one row: single numbers and ranges "first-last" separated
// by commas. The text is read when the program is compiled; a text that is
// not such a list does not compile.
class RouteNumbers {
public:
    static constexpr int kMaxRanges = 8;

    consteval RouteNumbers(const char* text) {
        const char* p = text;
        for (;;) {
            int first = number(p);
            int last = first;
            skip_blanks(p);
            if (*p == '-') {
                ++p;
                last = number(p);
                skip_blanks(p);
            }
            if (last < first || count_ == kMaxRanges) throw "a range runs backwards, or a row has too many ranges";
            first_[static_cast<std::size_t>(count_)] = static_cast<std::int16_t>(first);
            last_[static_cast<std::size_t>(count_)] = static_cast<std::int16_t>(last);
            ++count_;
            if (*p == '\0') return;
            if (*p != ',') throw "numbers are separated by commas";
            ++p;
        }
    }

    constexpr bool contains(int n) const {
        for (int i = 0; i < count_; ++i)
            if (n >= first_[static_cast<std::size_t>(i)] && n <= last_[static_cast<std::size_t>(i)]) return true;
        return false;
    }
    constexpr int ranges() const { return count_; }
    constexpr int first(int i) const { return first_[static_cast<std::size_t>(i)]; }
    constexpr int last(int i) const { return last_[static_cast<std::size_t>(i)]; }

private:
    static constexpr void skip_blanks(const char*& p) {
        while (*p == ' ') ++p;
    }
    static constexpr int number(const char*& p) {
        skip_blanks(p);
        if (*p < '0' || *p > '9') throw "a number is expected";
        int n = 0;
        while (*p >= '0' && *p <= '9') {
            n = n * 10 + (*p++ - '0');
            if (n > 999) throw "numbers run from 0 to 999";
        }
        return n;
    }

    std::array<std::int16_t, kMaxRanges> first_{};
    std::array<std::int16_t, kMaxRanges> last_{};
    int count_ = 0;
};

// A routine that a row runs. NSW is the main loop's switch: only the end of
// the session sets it (to 2); every other routine leaves it.
using Routine = void (*)(std::int16_t& NSW);

// The row form of a routine that takes no arguments.
template <void (*ROUTINE)()>
void call(std::int16_t& /*NSW*/) {
    ROUTINE();
}

// The routine of a row that does nothing (executive 9's routine 1).
inline void no_routine(std::int16_t& /*NSW*/) {}

// One row: its numbers, its routine and the routine's name (for the command
// index). A row without a routine (nullptr) runs nothing; the program's
// tables have none, which the catalogue's test checks.
struct Route {
    RouteNumbers numbers;
    Routine routine = nullptr;
    const char* name = "";
};

// The row form of routine F: F itself, or call<F> for a routine without
// arguments.
template <auto F>
constexpr Routine row_form() {
    if constexpr (std::is_invocable_v<decltype(F)>) return call<F>;
    else return F;
}

// A row of the tables, written as the routine tables write it: the numbers
// and the routine, whose name the row keeps as written.
#define PALVIK_ROUTE(numbers, routine) \
    ::palvik::Route { numbers, ::palvik::row_form<routine>(), #routine }

// What an executive dispatches on: executive 1 on the command number itself,
// the others on the routine number of the command's executive entry.
enum class DispatchOn { command, routine };
// What a number outside the table runs: nothing (executive 1), or the
// routine of number 1 (every other executive).
enum class Outside { nothing, first_routine };

class RoutingTable {
public:
    constexpr RoutingTable(DispatchOn on, Outside outside, std::span<const Route> routes)
        : on_(on), outside_(outside), routes_(routes) {}

    // The row that routine number IGOTO of command NMCMD runs (routine 1's
    // for a number outside the table), or nullptr when it runs nothing.
    constexpr const Route* route(int IGOTO, int NMCMD) const {
        const int n = on_ == DispatchOn::command ? NMCMD : IGOTO;
        if (const Route* r = row(n)) return r;
        return outside_ == Outside::first_routine ? row(1) : nullptr;
    }
    // Whether it reaches a routine of this program. Doing nothing, as the
    // table says for numbers outside it, is such a routine.
    constexpr bool built(int IGOTO, int NMCMD) const {
        const Route* r = route(IGOTO, NMCMD);
        return r == nullptr || r->routine != nullptr;
    }
    // Runs it (nothing for a row without a routine).
    void run(int IGOTO, int NMCMD, std::int16_t& NSW) const {
        const Route* r = route(IGOTO, NMCMD);
        if (r != nullptr && r->routine != nullptr) r->routine(NSW);
    }

    // For the checks made when the program is compiled: no number is in two
    // rows, and a table whose outside numbers run routine 1 has one.
    constexpr bool well_formed() const {
        for (std::size_t a = 0; a < routes_.size(); ++a)
            for (std::size_t b = a + 1; b < routes_.size(); ++b)
                if (overlap(routes_[a].numbers, routes_[b].numbers)) return false;
        return outside_ == Outside::nothing || row(1) != nullptr;
    }

private:
    constexpr const Route* row(int n) const {
        for (const Route& r : routes_)
            if (r.numbers.contains(n)) return &r;
        return nullptr;
    }
    static constexpr bool overlap(const RouteNumbers& x, const RouteNumbers& y) {
        for (int i = 0; i < x.ranges(); ++i)
            for (int j = 0; j < y.ranges(); ++j)
                if (x.first(i) <= y.last(j) && y.first(j) <= x.last(i)) return true;
        return false;
    }

    DispatchOn on_;
    Outside outside_;
    std::span<const Route> routes_;
};

}  // namespace palvik
