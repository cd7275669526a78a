// tabletsim: a tablet on a pseudo-terminal, for trying the tablet programs
// without a tablet.
//
//   tabletsim DEFINITION [WORD-FOLDER]
//
// Reads the tablet definition (with the word files "DIGDEF.CMD",
// "DIGASC.CMD" and "DIGBIN.CMD" of WORD-FOLDER, by default the prepared DOS
// root beside the programs), opens a pseudo-terminal and names it; start the
// program in another terminal with DOS_COM1 set to that name. Then type, one
// a line:
//   pick X Y BUTTON    the puck at X, Y (tablet counts) with the button
//   short X Y BUTTON   the same report cut short by one character or byte
//   junk TEXT          the text as it stands
//   quit               (or the end of input) ends the simulator
// Whatever the program sends to the tablet is shown as it arrives, bytes
// outside the printable ones as <decimal>.
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "tools/tabletsim/format.h"
#include "tools/tabletsim/pty.h"

namespace {

std::string shown(const std::string& bytes) {
    std::string s;
    for (unsigned char c : bytes) {
        if (c >= 32 && c < 127) s.push_back(static_cast<char>(c));
        else s += "<" + std::to_string(c) + ">";
    }
    return s;
}

std::string default_words() {
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return ".";
    std::string path(self, static_cast<std::size_t>(n));
    path = path.substr(0, path.find_last_of('/'));            // .../bin
    return path.substr(0, path.find_last_of('/')) + "/dos";   // .../dos
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: tabletsim DEFINITION [WORD-FOLDER]\n";
        return 2;
    }
    tabletsim::TabletFormat format;
    std::string error;
    if (!tabletsim::read_format(argv[1], argc > 2 ? argv[2] : default_words(), format, error)) {
        std::cerr << "tabletsim: " << error << "\n";
        return 1;
    }
    try {
        tabletsim::Pty pty;
        std::cout << "tablet on " << pty.slave_path() << " - start the program with DOS_COM1=" << pty.slave_path()
                  << std::endl;
        std::string line;
        for (;;) {
            pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {pty.master(), POLLIN, 0}};
            poll(fds, 2, -1);
            if (fds[1].revents) {
                const std::string got = pty.take();
                if (!got.empty()) std::cout << "program sent: " << shown(got) << std::endl;
            }
            if (!fds[0].revents) continue;
            if (!std::getline(std::cin, line)) break;
            std::istringstream in(line);
            std::string word;
            in >> word;
            try {
                if (word == "pick" || word == "short") {
                    long x = 0, y = 0;
                    int button = 0;
                    if (!(in >> x >> y >> button)) throw std::runtime_error("pick X Y BUTTON");
                    pty.send(word == "pick" ? tabletsim::report(format, x, y, button)
                                            : tabletsim::short_report(format, x, y, button));
                } else if (word == "junk") {
                    std::string rest;
                    std::getline(in >> std::ws, rest);
                    pty.send(rest);
                } else if (word == "quit") {
                    break;
                } else if (!word.empty()) {
                    throw std::runtime_error("pick, short, junk or quit");
                }
            } catch (const std::exception& e) {
                std::cout << "tabletsim: " << e.what() << std::endl;
            }
        }
    } catch (const std::exception& e) {
        std::cerr << "tabletsim: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
