/*
 * Joins the catalogue's commands with the executives' routing tables and a text scan of the
 * sources, so that a command leads to the file defining its routine. command_index scans the tree
 * once, then builds a row for each command and sorts the rows; index_table turns them into the
 * README's table. replace_index puts that text between the two marker lines, and index_in reads it
 * back for comparison. The functions share no state beyond the marker texts.
 */
#include "tools/palvcmd/index.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string_view>

#include "palvik/exec/executives.h"

namespace palvcmd {

namespace {

namespace fs = std::filesystem;

// The routine a line starts to define: "void NAME(" at the line's start
// (after "inline " or "static "), the line not ending as a declaration
// does (");"); empty otherwise.
std::string defined_routine(std::string_view line) {
    // Each prefix is tried once, "inline " first, so "inline static void F(" loses both.
    for (const std::string_view prefix : {"inline ", "static "})
        if (line.starts_with(prefix)) line.remove_prefix(prefix.size());
    if (!line.starts_with("void ")) return {};
    line.remove_prefix(5);
    std::size_t n = 0;
    while (n < line.size() && (std::isalnum(static_cast<unsigned char>(line[n])) || line[n] == '_')) ++n;
    // The name must run straight into the bracket: "void A::B(" stops at the colon and gives
    // nothing. The length test must come before line[n] is read.
    if (n == 0 || n == line.size() || line[n] != '(') return {};
    std::string_view rest = line;
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back()))) rest.remove_suffix(1);
    // Only this line is looked at, so a line that breaks off inside its parameters counts as a
    // definition.
    if (rest.ends_with(");")) return {};
    return std::string(line.substr(0, n));
}

// Where each routine is defined: the first line that starts "void NAME("
// (inline or static allowed) and does not end as a declaration does (");"),
// a source file before a header, files in path order, test folders left out.
std::map<std::string, std::string> definitions(const std::string& source_dir) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(source_dir) / "palvik")) {
        const auto& path = entry.path();
        if (!entry.is_regular_file()) continue;
        if (path.extension() != ".cpp" && path.extension() != ".h") continue;
        if (path.string().find("/tests/") != std::string::npos) continue;
        files.push_back(path);
    }
    // Directory iteration has no fixed order; sorting makes the result repeatable. When just one
    // of the two is a header, the other goes first.
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        const bool ha = a.extension() == ".h", hb = b.extension() == ".h";
        return ha != hb ? hb : a < b;
    });
    std::map<std::string, std::string> found;
    for (const auto& path : files) {
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line)) {
            const std::string name = defined_routine(line);
            // emplace leaves an existing entry alone, so the first file in sorted order keeps the
            // name.
            if (!name.empty()) found.emplace(name, fs::relative(path, source_dir).generic_string());
        }
    }
    return found;
}

}  // namespace

std::vector<IndexRow> command_index(const Catalogue& catalogue, const std::string& source_dir) {
    const auto where = definitions(source_dir);
    std::vector<IndexRow> rows;
    for (const auto& c : catalogue.commands) {
        IndexRow row;
        row.number = c.number;
        for (const auto& w : c.words) row.words += (row.words.empty() ? "" : " ") + w;
        row.outside_run = c.outside_run;
        row.executive = c.executive;
        row.routine = c.routine;
        // Without a route both names stay empty; with a route but no definition found only the
        // file does. index_table prints "-" for either.
        if (const palvik::Route* r = palvik::routing_table(c.executive).route(c.routine, c.number)) {
            row.function = r->name;
            if (const auto f = where.find(row.function); f != where.end()) row.file = f->second;
        }
        rows.push_back(row);
    }
    // The catalogue keeps source order, which need not be the order of the numbers.
    std::sort(rows.begin(), rows.end(), [](const IndexRow& a, const IndexRow& b) { return a.number < b.number; });
    return rows;
}

std::string index_table(const std::vector<IndexRow>& rows) {
    std::ostringstream out;
    out << "| number | command | outside a run | entry | routine | file |\n|---|---|---|---|---|---|\n";
    for (const auto& r : rows) {
        out << "| " << r.number << " | " << r.words << " | " << (r.outside_run ? "yes" : "refused") << " | "
            << r.executive << '.' << r.routine << " | " << (r.function.empty() ? "-" : "`" + r.function + "`") << " | "
            << (r.file.empty() ? "-" : "`" + r.file + "`") << " |\n";
    }
    return out.str();
}

std::string index_in(std::string_view text) {
    const auto begin = text.find(kIndexBegin);
    if (begin == std::string_view::npos) return {};
    // The marker includes its newline, so the part starts on the next line. An end marker standing
    // before the begin marker is not found.
    const auto from = begin + kIndexBegin.size();
    const auto end = text.find(kIndexEnd, from);
    if (end == std::string_view::npos) return {};
    return std::string(text.substr(from, end - from));
}

bool replace_index(std::string& text, std::string_view table) {
    const auto begin = text.find(kIndexBegin);
    if (begin == std::string::npos) return false;
    const auto from = begin + kIndexBegin.size();
    const auto end = text.find(kIndexEnd, from);
    if (end == std::string::npos) return false;
    // Both markers stay in place, so the replacement can be repeated. The table must end in a
    // newline to keep the end marker on its own line. On a false return the text is unchanged.
    text.replace(from, end - from, table);
    return true;
}

}  // namespace palvcmd
