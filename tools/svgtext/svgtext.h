// Text for an SVG document, as the tools that draw pictures as SVG write it:
// the characters that mark up XML are escaped, and a character outside
// printable ASCII becomes '?'.
#pragma once

#include <string>
#include <string_view>

namespace svgtext {

inline std::string escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) ? '?' : c;
        }
    }
    return out;
}

}  // namespace svgtext
