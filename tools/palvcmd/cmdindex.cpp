// palvcmd-index CATALOGUE SOURCE_DIR [README]: the command index (number,
// words, executive entry, the routine it reaches and the file defining it),
// written to standard output, or put in place of the index in README.
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/palvcmd/catalogue.h"
#include "tools/palvcmd/index.h"

namespace {

bool read_file(const char* name, std::string& text) {
    std::ifstream in(name, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::cerr << "usage: palvcmd-index CATALOGUE SOURCE_DIR [README]\n";
        return 2;
    }
    std::string source, error;
    palvcmd::Catalogue catalogue;
    if (!read_file(argv[1], source)) {
        std::cerr << "palvcmd-index: cannot read " << argv[1] << '\n';
        return 1;
    }
    if (!palvcmd::parse(source, catalogue, error)) {
        std::cerr << "palvcmd-index: " << argv[1] << ": " << error << '\n';
        return 1;
    }
    const std::string table = palvcmd::index_table(palvcmd::command_index(catalogue, argv[2]));
    if (argc == 3) {
        std::cout << table;
        return 0;
    }
    std::string readme;
    if (!read_file(argv[3], readme) || !palvcmd::replace_index(readme, table)) {
        std::cerr << "palvcmd-index: " << argv[3] << " cannot be read or has no command index\n";
        return 1;
    }
    std::ofstream out(argv[3], std::ios::binary);
    out << readme;
    if (!out.flush()) {
        std::cerr << "palvcmd-index: " << argv[3] << " cannot be written\n";
        return 1;
    }
    return 0;
}
