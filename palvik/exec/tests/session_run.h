// Typed PALVIK sessions for the end-to-end tests: the program run in a fresh
// job folder with the typed lines, the clock fixed at 9 o'clock.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/testkit/testkit.h"

namespace palvik_session {

constexpr long kNineOClock = 1709596800 + 9 * 3600;  // 2024-03-05 09:00:00 UTC

inline testkit::RunSpec palvik_spec(const std::string& typed, std::map<std::string, std::string> files = {}) {
    testkit::RunSpec spec;
    spec.program = "palvik";
    spec.input = typed;
    spec.files = std::move(files);
    spec.env["SOURCE_DATE_EPOCH"] = std::to_string(kNineOClock);
    spec.env["TZ"] = "UTC";
    return spec;
}

inline testkit::RunResult palvik(const std::string& typed, std::map<std::string, std::string> files = {}) {
    return testkit::run(palvik_spec(typed, std::move(files)));
}

// The lines, each ended by a line feed.
inline std::string text(std::initializer_list<std::string> lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

// What the program printed after each prompt, one block a typed line.
inline std::vector<std::string> blocks(const std::string& output) {
    std::vector<std::string> out;
    const std::string prompt = " >\n";
    std::size_t at = output.find(prompt);
    while (at != std::string::npos) {
        std::size_t from = at + prompt.size();
        at = output.find(prompt, from);
        out.push_back(output.substr(from, at == std::string::npos ? std::string::npos : at - from));
    }
    return out;
}

inline std::vector<std::string> lines_of(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// Whether one of the output's lines is LINE.
inline bool has_line(const std::string& output, const std::string& line) {
    const auto all = lines_of(output);
    return std::find(all.begin(), all.end(), line) != all.end();
}

// The tests' own little-endian writers, for job, template and surface
// files built or damaged at their layouts' offsets.
inline std::string le_word(std::int16_t w) {
    const auto u = static_cast<std::uint16_t>(w);
    return {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
}
inline std::string le_real(double d) {
    const auto bits = std::bit_cast<std::uint64_t>(d);
    std::string b;
    for (int i = 0; i < 8; ++i) b += static_cast<char>((bits >> (8 * i)) & 0xFF);
    return b;
}

// How often PIECE stands in the output.
inline int count_of(const std::string& output, const std::string& piece) {
    int n = 0;
    for (auto at = output.find(piece); at != std::string::npos; at = output.find(piece, at + 1)) ++n;
    return n;
}

}  // namespace palvik_session
