// The command-table file "PALVCMD.DAT", described once for the tool that
// builds it from the catalogue and for PALVIK's start-up, which reads it.
//
// A binary sequential file; every record holds 16-bit words. In order:
//   1      the counts N1, NCMD, N2, N3, N4
//   2      IK, N1 words: per command the index in JK of its first word
//          (negative: allowed outside a run), and one entry past the last
//   3      JK, N2 words: per word its first position in K
//   4...   K, N3 words (A1 characters, each word followed by a blank), in
//          records of 512 words
//   ...    KY, N4 words (three words of four key digits per command), in
//          records of 512 words
//   then   the report header: its used length in words, then 34 words
//   then   INGTO, NCMD words: per command executive * 1000 + routine
//   then   two reserved records, read past
//   last   the printer device name, 4 words
// The checks keep every table within PALVIK's arrays and every
// cross-reference in range; the tool runs them too, so it never writes a
// file that PALVIK would refuse.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "runtime/fixtext.h"

namespace palvik::cmdtable {

constexpr std::string_view kFileName = "PALVCMD.DAT";

// The arrays the tables are read into.
constexpr int kMaxEntries = 200;      // IK: the commands and one entry more
constexpr int kMaxWords = 512;        // JK: the full command set needs more than 400
constexpr int kMaxCharacters = 1000;  // K
constexpr int kMaxKeys = 600;         // KY
constexpr int kHeaderWords = 35;      // the used length and 34 words
constexpr int kPrinterWords = 4;
constexpr std::size_t kBlockWords = 512;
constexpr std::int16_t kHighestKey = 9999;

using Words = std::vector<std::int16_t>;

enum Count : std::size_t { kN1, kNCMD, kN2, kN3, kN4, kCounts };

struct Tables {
    Words counts;  // N1, NCMD, N2, N3, N4
    Words ik, jk, k, ky, header, ingto, printer;

    // A count; 0 while the counts are not known.
    int count(Count c) const { return c < counts.size() ? counts[c] : 0; }
};

// Every record is a row of 16-bit words.
inline constexpr auto word_fields = [](auto& io, auto& words) {
    for (auto& w : words) io.i16(w);
};

// Runs the file's records in order through IO, which provides
//   record(Words&, n)  one record of n words
//   blocks(Words&, n)  n words in records of kBlockWords
//   reserved()         a record that is read past
//   check(bool)        true to go on; false refuses the file
// and returns false at the first record or check that fails.
template <class IO>
bool records(IO& io, Tables& t) {
    auto words = [](int n) { return static_cast<std::size_t>(n < 0 ? 0 : n); };
    auto magnitude = [](std::int16_t v) { return v < 0 ? -v : v; };
    if (!io.record(t.counts, kCounts)) return false;
    const int n1 = t.count(kN1), ncmd = t.count(kNCMD), n2 = t.count(kN2), n3 = t.count(kN3), n4 = t.count(kN4);
    if (!io.check(ncmd >= 0 && ncmd < n1 && n1 <= kMaxEntries && n2 >= 0 && n2 <= kMaxWords && n3 >= 0 &&
                  n3 <= kMaxCharacters && n4 >= 3 * ncmd && n4 <= kMaxKeys))
        return false;
    if (!io.record(t.ik, words(n1))) return false;
    if (!io.check(std::all_of(t.ik.begin(), t.ik.begin() + ncmd + 1, [&](std::int16_t v) {
            return magnitude(v) >= 1 && magnitude(v) <= n2 + 1;
        })))
        return false;
    if (!io.record(t.jk, words(n2))) return false;
    if (!io.check(std::all_of(t.jk.begin(), t.jk.end(), [&](std::int16_t p) { return p >= 1 && p <= n3; })))
        return false;
    if (!io.blocks(t.k, words(n3))) return false;
    // Every word ends at a blank: the characters end with one.
    if (n2 > 0 && !io.check(t.k.back() == rt::fixtext::word1(' '))) return false;
    if (!io.blocks(t.ky, words(n4))) return false;
    if (!io.check(std::all_of(t.ky.begin(), t.ky.begin() + 3 * ncmd,
                              [](std::int16_t key) { return key >= 0 && key <= kHighestKey; })))
        return false;
    if (!io.record(t.header, kHeaderWords)) return false;
    if (!io.check(t.header[0] >= 0 && t.header[0] <= kHeaderWords - 1)) return false;
    if (!io.record(t.ingto, words(ncmd))) return false;
    if (!io.reserved() || !io.reserved()) return false;
    return io.record(t.printer, kPrinterWords);
}

}  // namespace palvik::cmdtable
