// Texts at their screen positions (line, column, from 1) in a SCRIBE
// attribute, so that a fixed screen reads as the list of what stands where.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "services/screen.h"

namespace digit {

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

}  // namespace digit
