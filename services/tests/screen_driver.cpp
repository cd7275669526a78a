// A small screen program for the process tests of the screen services: it
// starts as DIGIT and TANOR do (logical names, units, the card reader on the
// definition unit, "SCREEN.CMD", the terminal definition), then does what
// its arguments ask, in a job folder of the test's making. Standard output
// holds the screen bytes; the outcome of each answer goes to the file
// "RESULT", one line an answer.
//   screen_driver start                  start up only; RESULT: mode, lines per answer
//   screen_driver real DEFAULT MIN MAX   RDREAL until an answer is taken or refused for good
//   screen_driver int DEFAULT MIN MAX    RDINTG the same way
//   screen_driver words NAME             load the command-word file NAME; RESULT: the words
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "runtime/checked.h"
#include "runtime/stop.h"
#include "runtime/units.h"
#include "services/answers.h"
#include "services/cards.h"
#include "services/fileopen.h"
#include "services/lognames.h"
#include "services/screen.h"

namespace {

constexpr std::int16_t kResultUnit = 30;
constexpr int kMostQuestions = 20;

void result(const std::string& line) { rt::checked::write_line(kResultUnit, line); }

void start_up() {
    svc::EVLOAD(10);
    svc::SETCHN(5, 6, 12, 15);
    svc::PRSNIT(15, 0, false, 6, 1, 2, 3);
    svc::CMNDIN(6, 15, "SCREEN.CMD");
    svc::OPNTRM(5, 6, 12, 15);
}

std::string outcome(bool ask_again, bool back, double value) {
    std::ostringstream out;
    out << "again=" << ask_again << " back=" << back << " value=" << value << " end=" << svc::TERMCM.global_end
        << " at=" << svc::TERMCM.line << "," << svc::TERMCM.column;
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string mode = argv[1];
    bool failed = false;
    svc::TXOPEN(kResultUnit, "RESULT", true, false, failed);
    if (failed) return 3;

    if (mode == "words" && argc > 2) {
        svc::PRSNIT(15, 0, false, 6, 1, 2, 3);
        svc::CMNDIN(6, 15, argv[2]);
        for (int k = 1; k <= svc::word_count(); ++k) result("[" + std::string(svc::loaded_word(k)) + "]");
        rt::stop("DONE", true);
    }

    start_up();
    if (mode == "start") {
        result("mode=" + std::to_string(svc::TERMCM.mode) +
               " lines=" + std::to_string(svc::TERMCM.lines_per_answer));
    } else if ((mode == "real" || mode == "int") && argc > 4) {
        bool ask_again = true, back = false;
        if (mode == "real") {
            float value = std::strtof(argv[2], nullptr);
            const float minimum = std::strtof(argv[3], nullptr), maximum = std::strtof(argv[4], nullptr);
            for (int i = 0; i < kMostQuestions && ask_again; ++i) {
                svc::RDREAL(value, minimum, maximum, ask_again, back);
                result(outcome(ask_again, back, value));
                if (back) break;
            }
        } else {
            auto value = static_cast<std::int16_t>(std::atoi(argv[2]));
            const auto minimum = static_cast<std::int16_t>(std::atoi(argv[3]));
            const auto maximum = static_cast<std::int16_t>(std::atoi(argv[4]));
            for (int i = 0; i < kMostQuestions && ask_again; ++i) {
                svc::RDINTG(value, minimum, maximum, ask_again, back);
                result(outcome(ask_again, back, value));
                if (back) break;
            }
        }
    } else {
        return 2;
    }
    svc::TTEND();
    svc::DMPBUF();
    rt::stop("DONE", true);
}
