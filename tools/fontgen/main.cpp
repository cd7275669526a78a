// fontgen: builds the stroke font "FONT.$DB" of the graphics kernel from a
// Hershey Roman font (".jhf", glyphs for the codes 32 to 127 in order).
//
//   fontgen stroke ROMAN.jhf OUTPUT
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tools/fontgen/fontrec.h"

int main(int argc, char** argv) {
    if (argc != 4 || std::string(argv[1]) != "stroke") {
        std::cerr << "usage: fontgen stroke ROMAN.jhf OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[2]);
    if (!in) {
        std::cerr << "fontgen: cannot read " << argv[2] << "\n";
        return 1;
    }
    std::vector<fontgen::Glyph> glyphs;
    std::string error;
    if (!fontgen::read_jhf(in, glyphs, error)) {
        std::cerr << "fontgen: " << argv[2] << ": " << error << "\n";
        return 1;
    }
    std::vector<std::uint8_t> record;
    fontgen::Thinning thinning;
    if (!fontgen::build_stroke_font(std::move(glyphs), record, thinning, error)) {
        std::cerr << "fontgen: " << argv[2] << ": " << error << "\n";
        return 1;
    }
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
    out.close();
    if (!out) {
        std::cerr << "fontgen: cannot write " << argv[3] << "\n";
        return 1;
    }
    std::printf("%s: %zu points taken out, largest deviation %.2f units\n", argv[3], thinning.points_removed,
                thinning.largest_deviation);
    return 0;
}
