// Compiles PALVIK's command catalogue into the command-table file, or into
// the header of command numbers that PALVIK is compiled with:
//   palvcmd SOURCE FOLDER             writes FOLDER/PALVCMD.DAT
//   palvcmd --numbers SOURCE HEADER   writes the header file HEADER
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "palvik/exec/cmdtable.h"
#include "runtime/fields.h"
#include "runtime/units.h"
#include "tools/palvcmd/catalogue.h"

namespace {

bool read_catalogue(const char* path, palvcmd::Catalogue& catalogue) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "palvcmd: cannot read %s\n", path);
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    if (!palvcmd::parse(text.str(), catalogue, error)) {
        std::fprintf(stderr, "palvcmd: %s: %s\n", path, error.c_str());
        return false;
    }
    return true;
}

// The header is replaced only when its text changes, so that what includes
// it is compiled again only then.
int write_numbers(const char* source, const char* path) {
    palvcmd::Catalogue catalogue;
    if (!read_catalogue(source, catalogue)) return 1;
    std::string text, error;
    if (!palvcmd::numbers_header(catalogue, text, error)) {
        std::fprintf(stderr, "palvcmd: %s: %s\n", source, error.c_str());
        return 1;
    }
    std::ifstream old(path, std::ios::binary);
    std::ostringstream old_text;
    if (old) old_text << old.rdbuf();
    if (old && old_text.str() == text) return 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::fprintf(stderr, "palvcmd: cannot write %s\n", path);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--numbers") == 0) return write_numbers(argv[2], argv[3]);
    if (argc != 3) {
        std::fprintf(stderr, "usage: palvcmd SOURCE FOLDER | palvcmd --numbers SOURCE HEADER\n");
        return 2;
    }
    palvcmd::Catalogue catalogue;
    if (!read_catalogue(argv[1], catalogue)) return 1;
    std::vector<std::vector<std::int16_t>> records;
    std::string error;
    if (!palvcmd::build_records(catalogue, records, error)) {
        std::fprintf(stderr, "palvcmd: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    // The file is written through the run-time layer's binary records, in
    // the folder itself, so that its framing is the one PALVIK reads.
    if (chdir(argv[2]) != 0) {
        std::fprintf(stderr, "palvcmd: cannot enter %s\n", argv[2]);
        return 1;
    }
    constexpr int unit = 10;
    rt::OpenSpec spec;
    spec.name = palvik::cmdtable::kFileName;
    spec.status = rt::Status::New;
    spec.form = rt::Form::Unformatted;
    int status = rt::open(unit, spec);
    for (const auto& words : records) {
        if (status != rt::IOS_OK) break;
        status = rt::write_binary(unit, rt::le::encode(palvik::cmdtable::word_fields, words));
    }
    if (status == rt::IOS_OK) status = rt::close(unit);
    if (status != rt::IOS_OK) {
        std::fprintf(stderr, "palvcmd: cannot write %s/PALVCMD.DAT: %s\n", argv[2], rt::iostat_text(status));
        return 1;
    }
    return 0;
}
