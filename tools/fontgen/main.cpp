// fontgen: builds the suite's stroke fonts from Hershey fonts (".jhf").
//
//   fontgen stroke HERSHEY-FOLDER OUTPUT
//       the graphics kernel's "FONT.$DB" (direct access, one record) from a
//       folder of Hershey fonts: the Roman simplex font, with the caret and
//       the grave accent from fonts that draw them;
//   fontgen printer HERSHEY-FOLDER OUTPUT
//       the printer player's "EPSON.$CH" (binary sequential, one framed
//       record) from the same characters and the folder's marker font.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "runtime/iostat.h"
#include "runtime/units.h"
#include "tools/fontgen/fontrec.h"

namespace {

constexpr int kOutputUnit = 10;

// The record as the whole file (direct access: no framing).
bool write_plain(const std::string& path, const std::vector<std::uint8_t>& record) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
    out.close();
    return static_cast<bool>(out);
}

// The record as one binary sequential record, framed by the run-time layer.
bool write_framed(const std::string& path, const std::vector<std::uint8_t>& record) {
    rt::OpenSpec spec;
    spec.name = path;
    spec.status = rt::Status::New;
    spec.form = rt::Form::Unformatted;
    if (rt::open(kOutputUnit, spec) != rt::IOS_OK) return false;
    const int written = rt::write_binary(kOutputUnit, record);
    const int closed = rt::close(kOutputUnit);
    return written == rt::IOS_OK && closed == rt::IOS_OK;
}

int usage() {
    std::cerr << "usage: fontgen stroke HERSHEY-FOLDER OUTPUT\n"
                 "       fontgen printer HERSHEY-FOLDER OUTPUT\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const bool stroke = args.size() == 3 && args[0] == "stroke";
    const bool printer = args.size() == 3 && args[0] == "printer";
    if (!stroke && !printer) return usage();

    std::vector<fontgen::Glyph> roman, markers;
    std::string error;
    if (!fontgen::roman_glyphs(args[1], roman, error) ||
        (printer && !fontgen::read_jhf_file(args[1] + "/" + fontgen::kMarkerFont, markers, error))) {
        std::cerr << "fontgen: " << error << "\n";
        return 1;
    }

    std::vector<std::uint8_t> record;
    fontgen::Thinning thinning;
    const bool built = stroke ? fontgen::build_stroke_font(std::move(roman), record, thinning, error)
                              : fontgen::build_printer_font(std::move(roman), markers, record, thinning, error);
    if (!built) {
        std::cerr << "fontgen: " << args[1] << ": " << error << "\n";
        return 1;
    }
    const std::string& output = args.back();
    if (!(stroke ? write_plain(output, record) : write_framed(output, record))) {
        std::cerr << "fontgen: cannot write " << output << "\n";
        return 1;
    }
    std::printf("%s: %zu points taken out, largest deviation %.2f units\n", output.c_str(), thinning.points_removed,
                thinning.largest_deviation);
    return 0;
}
