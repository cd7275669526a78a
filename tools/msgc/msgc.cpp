// msgc: compiles the readable message sources into the message file
// "ERRMSG.$CT" that the numbered-message service reads.
//
//   msgc OUTPUT SOURCE...
//
// A source holds one message a line:
//   NUMBER SEVERITY FORM LAYOUT
// NUMBER 1 to 32767, unique over all sources (gaps allowed); SEVERITY 1 to 4
// (warning, error, severe, internal); FORM 1 to 5 (the items after the
// severity prefix: none, a real, a station, an integer, a text); LAYOUT the
// rest of the line, at most 80 characters, a format whose first item is the
// 13-character severity prefix. Empty lines and lines beginning with "#" are
// comments.
//
// The output holds record n for every n from 1 to the highest number, each
// 84 bytes: form (16-bit), severity (16-bit), the layout blank-padded to 80
// characters, little-endian. Numbers without a message get form 0, severity
// 0 and a blank layout, which the message service reports as no message.
// Any fault in any source is reported with its file and line, and no output
// is written.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/format.h"
#include "runtime/iostat.h"
#include "runtime/fields.h"
#include "services/messages.h"

namespace {

constexpr std::size_t kRecordLength = svc::kMessageRecordLength;
constexpr std::size_t kLayoutWidth = svc::kMessageTextWidth;
constexpr long kHighestNumber = 32767;

struct Message {
    std::int16_t severity = 0;
    std::int16_t form = 0;
    std::string layout;
    std::string where;  // "file:line", for reporting duplicates
};

struct Compiler {
    std::map<long, Message> messages;
    int faults = 0;

    void fault(const std::string& where, const std::string& what) {
        std::cerr << where << ": " << what << "\n";
        ++faults;
    }

    // A whole number in [low, high] from the start of text; false when there is none.
    static bool take_number(std::istringstream& in, long low, long high, long& value) {
        std::string word;
        if (!(in >> word)) return false;
        std::size_t used = 0;
        try {
            value = std::stol(word, &used);
        } catch (...) {
            return false;
        }
        return used == word.size() && value >= low && value <= high;
    }

    // The layout must be one the message service can apply to the items of
    // its form, with a severity prefix in front.
    static int trial_format(const std::string& layout, std::int16_t form) {
        const std::string prefix = " ***ERROR*** ";
        std::vector<std::string> lines;
        switch (form) {
        case 2: return rt::format_records(layout, {prefix, 1.0f}, lines);
        case 3: return rt::format_records(layout, {prefix, 12, 34.5f}, lines);
        case 4: return rt::format_records(layout, {prefix, std::int16_t{1}}, lines);
        case 5: return rt::format_records(layout, {prefix, "TEXT"}, lines);
        default: return rt::format_records(layout, {prefix}, lines);
        }
    }

    void line(const std::string& where, std::string text) {
        while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t')) text.pop_back();
        const std::size_t first = text.find_first_not_of(" \t");
        if (first == std::string::npos || text[first] == '#') return;

        std::istringstream in(text);
        long number = 0, severity = 0, form = 0;
        if (!take_number(in, 1, kHighestNumber, number)) return fault(where, "message number must be 1 to 32767");
        if (!take_number(in, 1, 4, severity)) return fault(where, "severity must be 1 to 4");
        if (!take_number(in, 1, 5, form)) return fault(where, "argument form must be 1 to 5");
        std::string layout;
        std::getline(in, layout);
        const std::size_t start = layout.find_first_not_of(" \t");
        layout = start == std::string::npos ? std::string() : layout.substr(start);
        if (layout.empty()) return fault(where, "message " + std::to_string(number) + " has no layout");
        if (layout.size() > kLayoutWidth)
            return fault(where, "layout of message " + std::to_string(number) + " is longer than 80 characters");
        if (rt::check_layout(layout) != rt::IOS_OK)
            return fault(where, "layout of message " + std::to_string(number) + " is not a valid format: " + layout);
        const int trial = trial_format(layout, static_cast<std::int16_t>(form));
        if (trial != rt::IOS_OK)
            return fault(where, "layout of message " + std::to_string(number) + " does not fit argument form " +
                                    std::to_string(form) + ": " + rt::iostat_text(trial));
        auto [it, added] = messages.try_emplace(
            number, Message{static_cast<std::int16_t>(severity), static_cast<std::int16_t>(form), layout, where});
        if (!added) fault(where, "message number " + std::to_string(number) + " is already used at " + it->second.where);
    }

    void source(const std::string& path) {
        std::ifstream in(path);
        if (!in) return fault(path, "cannot be read");
        std::string text;
        for (int n = 1; std::getline(in, text); ++n) line(path + ":" + std::to_string(n), text);
    }

    std::vector<std::uint8_t> records() const {
        const long highest = messages.empty() ? 0 : messages.rbegin()->first;
        std::vector<std::uint8_t> bytes;
        bytes.reserve(static_cast<std::size_t>(highest) * kRecordLength);
        for (long n = 1; n <= highest; ++n) {
            auto it = messages.find(n);
            const Message gap;
            const Message& m = it == messages.end() ? gap : it->second;
            const auto record = rt::le::encode(svc::message_fields, svc::MessageRecord{m.form, m.severity, m.layout});
            bytes.insert(bytes.end(), record.begin(), record.end());
        }
        return bytes;
    }
};

bool write_output(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) return false;
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    return !ec;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: msgc OUTPUT SOURCE...\n";
        return 2;
    }
    Compiler compiler;
    for (int i = 2; i < argc; ++i) compiler.source(argv[i]);
    if (compiler.faults > 0) {
        std::cerr << "msgc: " << compiler.faults << " fault(s); " << argv[1] << " not written\n";
        return 1;
    }
    if (!write_output(argv[1], compiler.records())) {
        std::cerr << "msgc: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
