// fontgen: builds the stroke font "FONT.$DB" of the graphics kernel from a
// folder of Hershey fonts (".jhf"): the Roman simplex font, with the caret
// and the grave accent from fonts that draw them.
//
//   fontgen stroke HERSHEY-FOLDER OUTPUT
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tools/fontgen/fontrec.h"

int main(int argc, char** argv) {
    if (argc != 4 || std::string(argv[1]) != "stroke") {
        std::cerr << "usage: fontgen stroke HERSHEY-FOLDER OUTPUT\n";
        return 2;
    }
    std::vector<fontgen::Glyph> glyphs;
    std::string error;
    if (!fontgen::stroke_font_glyphs(argv[2], glyphs, error)) {
        std::cerr << "fontgen: " << error << "\n";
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
