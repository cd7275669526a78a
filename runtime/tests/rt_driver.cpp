// A small program for the run-time layer's process tests: it writes a little,
// then stops, pauses or waits for Ctrl-Break, as its first argument asks.
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/serial.h"
#include "runtime/stop.h"
#include "runtime/units.h"

namespace {

void restored() {
    static const char text[] = "restored\n";
    ssize_t ignored = ::write(STDOUT_FILENO, text, sizeof text - 1);
    (void)ignored;
}

void write_file_record() {
    rt::OpenSpec spec;
    spec.name = "OUT.TXT";
    spec.status = rt::Status::New;
    rt::open(10, spec);
    rt::write_line(10, "RECORD ONE");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    std::string mode = argv[1];
    bool normal = argc > 3 && std::strcmp(argv[3], "normal") == 0;
    if (mode == "stop-text" && argc > 2) {
        write_file_record();
        rt::write_line(rt::kScreen, "BEFORE");
        rt::stop(argv[2], normal);
    }
    if (mode == "stop-number" && argc > 2) {
        rt::write_line(rt::kScreen, "BEFORE");
        rt::stop(std::atoi(argv[2]), normal);
    }
    if (mode == "pause" && argc > 2) {
        rt::pause(argv[2]);
        rt::write_line(rt::kScreen, "RESUMED");
        std::string line;
        int status = rt::read_line(rt::kKeyboard, line);
        rt::write_line(rt::kScreen, status == rt::IOS_OK ? "NEXT " + line : "NO MORE INPUT");
        rt::stop("NORMALLY", true);
    }
    if (mode == "break") {
        rt::install_break_handler();
        rt::add_restore_step(restored);
        write_file_record();
        rt::write_line(rt::kScreen, "READY");
        for (int i = 0; i < 500; ++i) usleep(10000);
        rt::stop("NO BREAK CAME", false);
    }
    if (mode == "break-deferred") {
        // A break that comes while the unit layer holds its buffers is acted
        // on when they are let go.
        rt::install_break_handler();
        rt::add_restore_step(restored);
        rt::write_line(rt::kScreen, "READY");
        {
            rt::BreakDeferral hold;
            raise(SIGINT);
            rt::write_line(rt::kScreen, "INSIDE");
        }
        rt::write_line(rt::kScreen, "AFTER");
        rt::stop("NO BREAK CAME", false);
    }
    if (mode == "break-busy") {
        // Records written without pause until the break: each one whole.
        rt::install_break_handler();
        rt::OpenSpec spec;
        spec.name = "OUT.TXT";
        spec.status = rt::Status::New;
        rt::open(10, spec);
        rt::write_line(rt::kScreen, "READY");
        for (int i = 1; i <= 400000; ++i)
            rt::write_line(10, "LINE " + std::to_string(i) + " " + std::string(static_cast<std::size_t>(i % 37), 'x'));
        for (int i = 0; i < 500; ++i) usleep(10000);
        rt::stop("NO BREAK CAME", false);
    }
    if (mode == "serial" && argc > 2) {
        // COM1 at 1200 baud, 7 bits, even parity, 2 stop bits; then the
        // bytes it receives, one a line, until the run is ended from
        // outside, or the stop at once.
        rt::install_break_handler();
        rt::RS232(4, 2, 1, 0);
        rt::write_line(rt::kScreen, "STARTED");
        if (std::strcmp(argv[2], "stop") == 0) rt::stop("STOPPED", false);
        for (;;) {
            std::int16_t byte = 0, status = 0;
            rt::RSGETC(byte, status);
            if (status != 0) continue;
            rt::write_line(rt::kScreen, "GOT " + std::to_string(byte));
            rt::flush_console();
        }
    }
    return 2;
}
