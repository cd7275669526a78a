// The end of a run, the operator pause and the Ctrl-Break stop.
#pragma once

#include <string_view>

namespace rt {

// Flushes and closes every unit, prints "Execution terminated : " with the
// stop text or number on standard output, after everything written before,
// and ends the process. Exit status 0 when the end is one the program calls
// normal, otherwise the stop number (1 when that is 0 or the stop has a text).
[[noreturn]] void stop(std::string_view text, bool normal);
[[noreturn]] void stop(int number, bool normal);

// A run that goes on after a page, report or file of its work could not be
// written (the user was told): its end is no success, so every later stop,
// also one the program calls normal, exits with status 1.
void note_work_lost();

// A step the stop runs first, before it writes out and closes the units: a
// program ends there what must be ended whole at every stop of the run (its
// work files deleted, a file's last record written). The steps run once, in
// the order they were added; a stop met while they run ends them, its text
// shown as a line before the first stop's own.
using StopStep = void (*)();
void add_stop_step(StopStep step);

// Prints "Execution suspended : " and the text, then runs each non-empty line
// read from the keyboard once through /bin/sh -c (the program's open files
// are not handed on); an empty line or the end of input resumes.
void pause(std::string_view text);

// Ctrl-Break is SIGINT: the handler writes out every record still buffered,
// prints "Execution terminated because of CTRL-BREAK", runs the restore steps
// registered by the program (terminal, serial port) in reverse order, and ends
// the process with status 130. SIGTERM and SIGHUP take the same path with
// "Execution terminated because of SIGTERM" (status 143) and "... SIGHUP"
// (status 129). Restore steps must be safe to run from the signal handler.
// SIGPIPE is ignored, so that a screen piped to a program that has ended is
// a write error that ends the run through the stop, files written out.
using RestoreStep = void (*)();
void install_break_handler();
void add_restore_step(RestoreStep step);
void clear_restore_steps();

// A step that SIGTERM and SIGHUP run in the program's own course before the
// run ends as Ctrl-Break ends it: the program writes what the user would
// otherwise lose, as a command of its own would. While one is set, these
// two signals are acted on where the program waits (the keyboard, the serial
// port: act_on_hangup), never in the middle of its work; Ctrl-Break still
// ends the run at once. nullptr takes the step away.
void set_hangup_step(RestoreStep step);
// At a wait: carries out a SIGTERM or SIGHUP that came while a hang-up step
// is set (the step, then the end); nothing otherwise.
void act_on_hangup();
// Before a read of a stream that may have to wait (the keyboard): while a
// hang-up step is set, waits until the stream has input or has ended, and
// carries out a hang-up that comes before or during the wait, so that none
// is left waiting behind a read. Returns at once otherwise.
void wait_for_input(int fd);

// A restore step that runs at every end of the run: the stop and a return
// from main (through the process's exit) as well as Ctrl-Break. The step
// must be harmless when it runs twice or has nothing to restore.
void add_end_step(RestoreStep step);

// What a run leaves to the next one in the same process back at its load
// state (tests use it between cases): no stop steps, no hang-up step and no
// hang-up waiting for one, no work noted as lost. The break signals are held
// off while it changes what the handler reads. Left as they are: the restore
// and end steps, which belong to the process (an end step is also given to
// its exit, where it cannot be taken back; clear_restore_steps takes the
// restore steps away), the count of the deferrals held (each lets its own
// go), and the state of a stop or a break under way, which lives only until
// the process ends.
void reset_stop_state();

// Held by the unit layer while it changes its buffers and positions. A
// Ctrl-Break that comes while one is held is acted on when the last one is
// let go, so that the handler never writes out a buffer half-changed (a
// record at a wrong offset, a string being grown).
class BreakDeferral {
public:
    BreakDeferral();
    ~BreakDeferral();
    BreakDeferral(const BreakDeferral&) = delete;
    BreakDeferral& operator=(const BreakDeferral&) = delete;
};

}  // namespace rt
