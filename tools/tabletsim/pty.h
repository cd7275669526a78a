// A pseudo-terminal that stands in for a tablet's serial line. The
// simulator keeps the master side and holds the slave side open itself, so
// that the line's settings live on while the program under test opens,
// sets and restores the slave, and can be looked at at any time. The slave
// is put in raw mode before the program starts, so that nothing the
// simulator sends is echoed or translated before the program sets the line
// up.
#pragma once

#include <termios.h>

#include <string>
#include <string_view>

namespace tabletsim {

class Pty {
public:
    // The slave's settings before the program starts: raw at 2400 baud,
    // eight bits, no parity, one stop bit.
    Pty();
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    const std::string& slave_path() const { return slave_path_; }
    int master() const { return master_; }

    // The slave's present settings.
    termios settings() const;

    // Bytes to the program (the tablet's reports).
    void send(std::string_view bytes);
    // What the program has sent that has arrived, without waiting.
    std::string take();

private:
    int master_ = -1;
    int slave_ = -1;
    std::string slave_path_;
};

// Two settings are the same line: modes, speeds and control characters.
bool same_settings(const termios& a, const termios& b);

}  // namespace tabletsim
