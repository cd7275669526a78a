// A small program for the run-time layer's process tests: it writes a little,
// then stops, pauses or waits for Ctrl-Break, as its first argument asks; or
// writes numbered records of ten bytes to a file of each kind and ends
// normally, for the tests of failures to write them out.
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include "runtime/checked.h"
#include "runtime/serial.h"
#include "runtime/stop.h"
#include "runtime/units.h"

namespace {

void restored() {
    static const char text[] = "restored\n";
    ssize_t ignored = ::write(STDOUT_FILENO, text, sizeof text - 1);
    (void)ignored;
}

void open_new(int unit, const char* name, rt::Access access = rt::Access::Sequential,
              rt::Form form = rt::Form::Formatted, int recl = 0) {
    rt::OpenSpec spec;
    spec.name = name;
    spec.status = rt::Status::New;
    spec.access = access;
    spec.form = form;
    spec.recl = recl;
    if (rt::open(unit, spec) != rt::IOS_OK) rt::stop(std::string(name) + " CANNOT BE OPENED", false);
}

// A line of a text file and two records of a direct-access file, left in
// their buffers.
void write_file_record() {
    open_new(10, "OUT.TXT");
    rt::checked::write_line(10, "RECORD ONE");
    open_new(11, "OUT.DA", rt::Access::Direct, rt::Form::Unformatted, 8);
    const std::string records = "RECORD 1RECORD 2";
    for (int r = 1; r <= 2; ++r) {
        auto bytes = reinterpret_cast<const std::uint8_t*>(records.data()) + 8 * (r - 1);
        rt::checked::write_direct(11, r, std::span<const std::uint8_t>(bytes, 8));
    }
}

// `count` records of ten bytes: "LINE nnnn" and its line end, direct records
// "RECORD nnn", binary records of two data bytes and their length words; the
// printer and the screen take lines.
void write_records(const std::string& kind, int count) {
    constexpr int kUnit = 12;
    if (kind == "text") open_new(kUnit, "OUT.TXT");
    if (kind == "direct") open_new(kUnit, "OUT.DA", rt::Access::Direct, rt::Form::Unformatted, 10);
    if (kind == "binary") open_new(kUnit, "OUT.BIN", rt::Access::Sequential, rt::Form::Unformatted);
    if (kind == "printer") open_new(kUnit, "PRN");
    for (int n = 1; n <= count; ++n) {
        char text[16];
        std::snprintf(text, sizeof text, kind == "direct" ? "RECORD %03d" : "LINE %04d", n);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
        if (kind == "direct") rt::checked::write_direct(kUnit, n, std::span<const std::uint8_t>(bytes, 10));
        else if (kind == "binary") rt::checked::write_binary(kUnit, std::span<const std::uint8_t>(bytes + 7, 2));
        else rt::checked::write_line(kind == "screen" ? rt::kScreen : kUnit, text);
    }
}

// Stop steps: the first writes a line and a record of its own file (the
// stop closes the file after it); the second, when asked, meets a stop of
// its own; the third writes a line.
bool step_stops = false;
void first_step() {
    rt::checked::write_line(rt::kScreen, "STEP 1");
    open_new(13, "STEP.TXT");
    rt::checked::write_line(13, "WRITTEN BY STEP 1");
}
void second_step() {
    if (step_stops) rt::stop("***ERROR*** STEP 2 FAILED", false);
}
void third_step() { rt::checked::write_line(rt::kScreen, "STEP 3"); }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    std::string mode = argv[1];
    bool normal = argc > 3 && std::strcmp(argv[3], "normal") == 0;
    if (mode == "stop-text" && argc > 2) {
        write_file_record();
        rt::checked::write_line(rt::kScreen, "BEFORE");
        rt::stop(argv[2], normal);
    }
    if (mode == "stop-steps" && argc > 4) {
        // stop-steps TEXT normal|fail plain|nested|lost
        step_stops = std::strcmp(argv[4], "nested") == 0;
        if (std::strcmp(argv[4], "lost") == 0) rt::note_work_lost();
        rt::add_stop_step(first_step);
        rt::add_stop_step(second_step);
        rt::add_stop_step(third_step);
        rt::checked::write_line(rt::kScreen, "BEFORE");
        rt::stop(argv[2], normal);
    }
    if (mode == "write" && argc > 3) {
        write_records(argv[2], std::atoi(argv[3]));
        rt::stop("NORMALLY", true);
    }
    if (mode == "stop-number" && argc > 2) {
        rt::checked::write_line(rt::kScreen, "BEFORE");
        rt::stop(std::atoi(argv[2]), normal);
    }
    if (mode == "pause" && argc > 2) {
        rt::pause(argv[2]);
        rt::checked::write_line(rt::kScreen, "RESUMED");
        std::string line;
        int status = rt::read_line(rt::kKeyboard, line);
        rt::checked::write_line(rt::kScreen, status == rt::IOS_OK ? "NEXT " + line : "NO MORE INPUT");
        rt::stop("NORMALLY", true);
    }
    if (mode == "break") {
        rt::install_break_handler();
        rt::add_restore_step(restored);
        write_file_record();
        rt::checked::write_line(rt::kScreen, "READY");
        for (int i = 0; i < 500; ++i) usleep(10000);
        rt::stop("NO BREAK CAME", false);
    }
    if (mode == "break-deferred") {
        // A break that comes while the unit layer holds its buffers is acted
        // on when they are let go.
        rt::install_break_handler();
        rt::add_restore_step(restored);
        rt::checked::write_line(rt::kScreen, "READY");
        {
            rt::BreakDeferral hold;
            raise(SIGINT);
            rt::checked::write_line(rt::kScreen, "INSIDE");
        }
        rt::checked::write_line(rt::kScreen, "AFTER");
        rt::stop("NO BREAK CAME", false);
    }
    if (mode == "break-busy") {
        // Records written without pause until the break: each one whole.
        rt::install_break_handler();
        rt::OpenSpec spec;
        spec.name = "OUT.TXT";
        spec.status = rt::Status::New;
        if (rt::open(10, spec) != rt::IOS_OK) rt::stop("OUT.TXT CANNOT BE OPENED", false);
        rt::checked::write_line(rt::kScreen, "READY");
        for (int i = 1; i <= 400000; ++i)
            rt::checked::write_line(
                10, "LINE " + std::to_string(i) + " " + std::string(static_cast<std::size_t>(i % 37), 'x'));
        for (int i = 0; i < 500; ++i) usleep(10000);
        rt::stop("NO BREAK CAME", false);
    }
    if (mode == "serial" && argc > 2) {
        // COM1 at 1200 baud, 7 bits, even parity, 2 stop bits; then the
        // bytes it receives, one a line, until the run is ended from
        // outside, or the stop at once.
        rt::install_break_handler();
        rt::RS232(4, 2, 1, 0);
        rt::checked::write_line(rt::kScreen, "STARTED");
        if (std::strcmp(argv[2], "stop") == 0) rt::stop("STOPPED", false);
        for (;;) {
            std::int16_t byte = 0, status = 0;
            rt::RSGETC(byte, status);
            if (status != 0) continue;
            rt::checked::write_line(rt::kScreen, "GOT " + std::to_string(byte));
            rt::checked::flush(rt::kScreen);
        }
    }
    return 2;
}
