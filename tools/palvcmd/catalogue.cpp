/*
 * Turns the text of a command catalogue into two products: a C++ header of named command numbers,
 * and the 16-bit word records of the command table. A successful parse has to come first, because
 * both builders rely on the ranges, unique numbers and capital-letter words it has checked.
 * Commands feed both products, while lines that merely name a number reach the header alone.
 * Failures come back as false with a reason in the caller's string, and parse puts the line number
 * in front when a single line is to blame.
 */
#include "tools/palvcmd/catalogue.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>

#include "palvik/exec/cmdtable.h"
#include "runtime/fixtext.h"

namespace palvcmd {

namespace {

// Lays the records out in file order, as the command-table file's
// description runs them.
struct RecordList {
    // Refers to the caller's vector, which must outlive this object; each accepted call appends to
    // it straight away.
    std::vector<std::vector<std::int16_t>>& records;

    bool record(const std::vector<std::int16_t>& words, std::size_t count) {
        if (words.size() != count) return false;
        records.push_back(words);
        return true;
    }
    // Cuts a table into records of kBlockWords words, the last one holding what remains. A count
    // of zero adds no record. As in record, a size that differs from the expected count is refused
    // before anything is appended.
    bool blocks(const std::vector<std::int16_t>& words, std::size_t count) {
        if (words.size() != count) return false;
        for (std::size_t done = 0; done < count; done += palvik::cmdtable::kBlockWords) {
            const std::size_t n = std::min(palvik::cmdtable::kBlockWords, count - done);
            records.emplace_back(words.begin() + static_cast<std::ptrdiff_t>(done),
                                 words.begin() + static_cast<std::ptrdiff_t>(done + n));
        }
        return true;
    }
    // A reserved record: one zero word.
    bool reserved() {
        records.push_back({0});
        return true;
    }
    bool check(bool ok) const { return ok; }
};

// The carriage return is in the set so that sources with CR LF line ends read the same as those
// with LF.
std::string trim(std::string_view s) {
    std::size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos) return "";
    std::size_t e = s.find_last_not_of(" \t\r");
    return std::string(s.substr(b, e - b + 1));
}

bool all_digits(const std::string& s, std::size_t n) {
    return s.size() == n && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The limit of three digits is tested before stoi, which therefore can neither throw nor overflow.
// Leading zeros are accepted, so "007" is 7. In the failing returns the comma operator first
// stores the reason in why and then yields false.
bool parse_number(const std::string& text, int& number, std::string& why) {
    if (text.empty() || text.size() > 3 || !all_digits(text, text.size()))
        return why = "bad command number '" + text + "'", false;
    number = std::stoi(text);
    if (number < 1 || number > kMaxCommands) return why = "command number out of range 1 to 199", false;
    return true;
}

// Reads to the end of the line, so the words must be its last item. The explicit range A to Z
// keeps the test independent of the locale.
bool parse_words(std::istringstream& in, std::vector<std::string>& words, std::string& why) {
    std::string word;
    while (in >> word) {
        if (!std::all_of(word.begin(), word.end(), [](unsigned char ch) { return ch >= 'A' && ch <= 'Z'; }))
            return why = "command words are capital letters only: '" + word + "'", false;
        words.push_back(word);
    }
    if (words.empty()) return why = "command without words", false;
    return true;
}

// Example: "12 run 0010 0200 0000 3.45 OPEN FILE" gives number 12, keys 10, 200 and 0, executive
// 3, routine 45 and two words. Keys are decimal despite their leading zeros.
bool parse_command(std::istringstream& in, Command& c, std::string& why) {
    std::string number, where, k1, k2, k3, route;
    if (!(in >> number >> where >> k1 >> k2 >> k3 >> route)) return why = "incomplete command line", false;
    if (!parse_number(number, c.number, why)) return false;
    if (where != "outside" && where != "run") return why = "expected 'outside' or 'run', found '" + where + "'", false;
    c.outside_run = where == "outside";
    const std::string* keys[3] = {&k1, &k2, &k3};
    for (int j = 0; j < 3; ++j) {
        if (!all_digits(*keys[j], 4)) return why = "key digits must be three groups of four digits", false;
        c.keys[j] = std::stoi(*keys[j]);
    }
    std::size_t dot = route.find('.');
    // Without a dot, e takes the whole route and r stays empty, which the next test refuses.
    // Executive 0 is refused too, so the routing value in build_records is at least 1000 for a
    // real command.
    std::string e = route.substr(0, dot), r = dot == std::string::npos ? "" : route.substr(dot + 1);
    if (!all_digits(e, 1) || r.empty() || r.size() > 3 || !all_digits(r, r.size()) || e == "0")
        return why = "bad executive and routine '" + route + "' (expected E.R, E 1 to 9)", false;
    c.executive = std::stoi(e);
    c.routine = std::stoi(r);
    return parse_words(in, c.words, why);
}

bool parse_named_number(std::istringstream& in, NamedNumber& n, std::string& why) {
    std::string number;
    if (!(in >> number)) return why = "incomplete number line", false;
    return parse_number(number, n.number, why) && parse_words(in, n.words, why);
}

}  // namespace

bool parse(std::string_view source, Catalogue& catalogue, std::string& error) {
    catalogue = {};
    // Shared by command and number lines, so a number may be given once over both kinds.
    std::set<int> numbers;
    std::istringstream lines{std::string(source)};
    std::string raw;
    bool have_header = false, have_printer = false;
    for (int line_no = 1; std::getline(lines, raw); ++line_no) {
        std::string line = trim(raw);
        if (line.empty() || line[0] == '#') continue;
        std::istringstream in(line);
        std::string keyword, why;
        in >> keyword;
        // Relies on the line being trimmed: the keyword then starts at position 0 and its length
        // is where the rest begins. The rest is taken from the line and not from the stream, which
        // keeps the blanks inside a header text.
        std::string rest = trim(line.substr(keyword.size()));
        if (keyword == "header") {
            if (rest.size() > static_cast<std::size_t>(kHeaderCharacters)) why = "header line longer than 68 characters";
            catalogue.header = rest;
            have_header = true;
        } else if (keyword == "printer") {
            if (rest.empty() || rest.size() > static_cast<std::size_t>(kPrinterCharacters))
                why = "printer name of 1 to 8 characters expected";
            catalogue.printer = rest;
            have_printer = true;
        } else if (keyword == "command") {
            Command c;
            // The number is entered only after the line has parsed, so a bad line reports its own
            // reason and not a duplicate. The entry is appended even on failure, so the catalogue
            // is usable only when parse returns true.
            if (parse_command(in, c, why) && !numbers.insert(c.number).second)
                why = "command number " + std::to_string(c.number) + " given twice";
            catalogue.commands.push_back(c);
        } else if (keyword == "number") {
            NamedNumber n;
            if (parse_named_number(in, n, why) && !numbers.insert(n.number).second)
                why = "command number " + std::to_string(n.number) + " given twice";
            catalogue.numbers.push_back(n);
        } else {
            why = "unknown keyword '" + keyword + "'";
        }
        if (!why.empty()) {
            error = "line " + std::to_string(line_no) + ": " + why;
            return false;
        }
    }
    if (!have_header || !have_printer) {
        error = "the catalogue needs a header line and a printer line";
        return false;
    }
    return true;
}

// OPEN FILE becomes kOpenFile. The capital at each word's start keeps different word lists apart:
// AB gives kAb, A B gives kAB. Words must not be empty, since substr(1) would throw.
std::string constant_name(const std::vector<std::string>& words) {
    std::string name = "k";
    for (const auto& w : words) {
        name += w.substr(0, 1);
        for (char ch : w.substr(1)) name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
    }
    return name;
}

bool numbers_header(const Catalogue& catalogue, std::string& text, std::string& error) {
    struct Entry {
        int number;
        std::string name, words;
    };
    std::vector<Entry> entries;
    auto add = [&](int number, const std::vector<std::string>& words) {
        std::string joined;
        for (const auto& w : words) joined += (joined.empty() ? "" : " ") + w;
        entries.push_back({number, constant_name(words), joined});
    };
    for (const auto& c : catalogue.commands) add(c.number, c.words);
    for (const auto& n : catalogue.numbers) add(n.number, n.words);
    // Sorting makes the header independent of the order of catalogue lines, and makes the clash
    // message below name the higher of the two numbers.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.number < b.number; });
    std::set<std::string> names;
    for (const auto& e : entries) {
        if (!names.insert(e.name).second) {
            error = "two commands are named " + e.name + " (command " + std::to_string(e.number) + ")";
            return false;
        }
    }
    std::ostringstream out;
    out << "// PALVIK's command numbers by name, generated by tools/palvcmd from the\n"
           "// command catalogue at build time: a number is changed in the catalogue\n"
           "// alone, and a command that the catalogue does not name cannot be used.\n"
           "#pragma once\n\n#include <cstdint>\n\nnamespace palvik::cmd {\n\n";
    for (const auto& e : entries)
        out << "constexpr std::int16_t " << e.name << " = " << e.number << ";  // " << e.words << "\n";
    out << "\n}  // namespace palvik::cmd\n";
    text = out.str();
    return true;
}

bool build_records(const Catalogue& catalogue, std::vector<std::vector<std::int16_t>>& records, std::string& error) {
    int ncmd = 0;
    for (const auto& c : catalogue.commands) ncmd = std::max(ncmd, c.number);
    // Indexed by command number, with element 0 unused. The pointers refer into the catalogue, and
    // a null one marks a number without a command.
    std::vector<const Command*> by_number(static_cast<std::size_t>(ncmd + 1), nullptr);
    for (const auto& c : catalogue.commands) by_number[static_cast<std::size_t>(c.number)] = &c;

    // Positions count from 1. If command 1 is OPEN FILE and command 2 is OPEN, k holds "OPEN FILE
    // " in ten words, jk is 1, 6, 1 and ik is 1, 3, 4.
    std::vector<std::int16_t> ik, jk, k, ky, ingto;
    std::map<std::string, std::int16_t> word_position;  // a word's first character in K
    const std::int16_t blank = rt::fixtext::word1(' ');
    for (int n = 1; n <= ncmd; ++n) {
        const Command* c = by_number[static_cast<std::size_t>(n)];
        auto first = static_cast<std::int16_t>(jk.size() + 1);
        // The sign carries the outside flag, which works because first is at least 1. A gap gets
        // the same start as the next number and thus has no words.
        ik.push_back(c && c->outside_run ? static_cast<std::int16_t>(-first) : first);
        for (int j = 0; j < 3; ++j) ky.push_back(static_cast<std::int16_t>(c ? c->keys[j] : 0));
        ingto.push_back(static_cast<std::int16_t>(c ? c->executive * 1000 + c->routine : 0));
        if (!c) continue;
        for (const auto& w : c->words) {
            // A word that an earlier command has already is pointed to
            // there: the characters of each word are stored once.
            auto [at, fresh] = word_position.try_emplace(w, static_cast<std::int16_t>(k.size() + 1));
            jk.push_back(at->second);
            if (!fresh) continue;
            for (char ch : w) k.push_back(rt::fixtext::word1(ch));
            k.push_back(blank);
        }
    }
    // One extra entry closes the last command: the words of command n run from the absolute value
    // of its entry up to that of the next.
    ik.push_back(static_cast<std::int16_t>(jk.size() + 1));
    // Both limits are tested before records is touched, so these failures leave the caller's
    // vector as it was.
    if (jk.size() > static_cast<std::size_t>(kMaxWords)) {
        error = "more than " + std::to_string(kMaxWords) + " command words";
        return false;
    }
    if (k.size() > static_cast<std::size_t>(kMaxCharacters)) {
        error = "command words take more than 1000 characters";
        return false;
    }

    namespace table = palvik::cmdtable;
    table::Tables t;
    // The counts must be taken before the moves below, which leave the vectors with unspecified
    // contents. ik counts one more than ncmd, and ky three times ncmd.
    t.counts = {static_cast<std::int16_t>(ik.size()), static_cast<std::int16_t>(ncmd),
                static_cast<std::int16_t>(jk.size()), static_cast<std::int16_t>(k.size()),
                static_cast<std::int16_t>(ky.size())};
    t.ik = std::move(ik);
    t.jk = std::move(jk);
    t.k = std::move(k);
    t.ky = std::move(ky);
    t.header.assign(table::kHeaderWords, 0);
    // The first word gives the text's length in words of two characters, rounded up: 5 characters
    // count as 3 words. The text itself starts at the second word.
    t.header[0] = static_cast<std::int16_t>((catalogue.header.size() + 1) / 2);
    rt::fixtext::pack2(catalogue.header, std::span<std::int16_t>(t.header).subspan(1));
    t.ingto = std::move(ingto);
    t.printer.assign(table::kPrinterWords, 0);
    rt::fixtext::pack2(catalogue.printer, t.printer);
    RecordList list{records};
    records.clear();
    if (!table::records(list, t)) {
        error = "the tables do not fit the program's arrays";
        return false;
    }
    return true;
}

}  // namespace palvcmd
