// Texts at their screen positions (line, column, from 1) in a SCRIBE
// attribute, so that a fixed screen reads as the list of what stands where;
// the messages on line 23; a value laid out for the screen. DIGIT and TANOR
// lay out their screens with them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/format.h"
#include "services/screen.h"

namespace tablet {

struct ScreenText {
    std::int16_t line;
    std::int16_t column;
    std::string_view text;
    std::int16_t attribute = 0;
};

inline void show(std::int16_t line, std::int16_t column, std::string_view text, std::int16_t attribute = 0) {
    svc::SCRIBE(line, column, text, attribute);
}

inline void show(std::span<const ScreenText> texts) {
    for (const ScreenText& t : texts) show(t.line, t.column, t.text, t.attribute);
}

// A message at line 23, column 10, in the attribute, with the bells, the
// rest of the line cleared when asked, and shown at once.
inline void message(std::string_view text, std::int16_t attribute, std::int16_t bells, bool clear_rest = false) {
    show(23, 10, text, attribute);
    if (clear_rest) svc::CLRLIN();
    svc::BELL(bells);
    svc::DMPBUF();
}

// The one record that a layout makes of the items (a screen text).
inline std::string formatted(std::string_view layout, std::initializer_list<rt::Item> items) {
    std::vector<std::string> records;
    (void)rt::format_records(layout, items, records);
    return records.empty() ? std::string() : records.front();
}

}  // namespace tablet
