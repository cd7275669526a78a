// Compiles PALVIK's command catalogue into the command-table file:
//   palvcmd SOURCE FOLDER     writes FOLDER/PALVCMD.DAT
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "palvik/exec/cmdtable.h"
#include "runtime/fields.h"
#include "runtime/units.h"
#include "tools/palvcmd/catalogue.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: palvcmd SOURCE FOLDER\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "palvcmd: cannot read %s\n", argv[1]);
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    palvcmd::Catalogue catalogue;
    std::vector<std::vector<std::int16_t>> records;
    std::string error;
    if (!palvcmd::parse(text.str(), catalogue, error) || !palvcmd::build_records(catalogue, records, error)) {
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
