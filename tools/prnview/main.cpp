// prnview: shows what RELBOW printed. It reads a printer file (PRN.OUT, or
// the file DOS_PRN named) and writes each page as an image, as the page
// comes out of the printer.
//
//   prnview [--png] FILE [STEM]
//
// Page n goes to STEM-n.pbm (STEM-n.png with --png); STEM is FILE without
// its extension unless given. One line a page tells the image and its dots.
// Exit status 0; 1 when the file cannot be read or its bytes are not the
// printer's pages (the pages read whole before the fault are written); 2
// for a wrong command line.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/prnview/pages.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: prnview [--png] FILE [STEM]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int arg = 1;
    bool as_png = false;
    if (arg < argc && std::string(argv[arg]) == "--png") {
        as_png = true;
        ++arg;
    }
    if (argc - arg < 1 || argc - arg > 2) return usage();
    const std::string file = argv[arg];
    std::string stem = argc - arg == 2 ? argv[arg + 1] : file;
    if (argc - arg == 1) {
        const std::size_t dot = stem.find_last_of('.');
        const std::size_t slash = stem.find_last_of('/');
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) stem.erase(dot);
    }

    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "prnview: %s cannot be read\n", file.c_str());
        return 1;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const prn::Stream stream = prn::decode(bytes);
    for (std::size_t n = 0; n < stream.pages.size(); ++n) {
        const std::string name = stem + "-" + std::to_string(n + 1) + (as_png ? ".png" : ".pbm");
        const prn::Page& page = stream.pages[n];
        const std::string image = as_png ? prn::png(page) : prn::pbm(page);
        std::ofstream out(name, std::ios::binary);
        out.write(image.data(), static_cast<std::streamsize>(image.size()));
        out.close();
        if (!out) {
            std::fprintf(stderr, "prnview: %s cannot be written\n", name.c_str());
            return 1;
        }
        std::printf("%s: page %zu, %d dots\n", name.c_str(), n + 1, page.count());
    }
    if (!stream.ok) {
        std::fprintf(stderr, "prnview: %s: %s\n", file.c_str(), stream.error.c_str());
        return 1;
    }
    if (stream.pages.empty()) std::printf("%s: no page\n", file.c_str());
    return 0;
}
