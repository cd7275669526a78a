// The serial driver on a terminal device: a pseudo-terminal stands for the
// port. The line is set as asked while the port is started and is put back
// exactly at every end; a port that cannot be opened or that is lost ends
// the run naming the device.
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <memory>

#include "runtime/serial.h"
#include "tools/tabletsim/pty.h"
#include "tools/testkit/testkit.h"

namespace {

testkit::RunSpec driver(const std::string& then, const std::string& line) {
    testkit::RunSpec spec;
    spec.program = RT_DRIVER;
    spec.args = {"serial", then};
    spec.env["DOS_COM1"] = line;
    spec.timeout_seconds = 20;
    return spec;
}

// Pumps the program until its output holds the text.
bool wait_for(testkit::Process& p, const std::string& text) {
    for (int i = 0; i < 500 && p.output().find(text) == std::string::npos; ++i) p.pump(20);
    return p.output().find(text) != std::string::npos;
}

TEST(SerialLine, TheSettingsBecomeARawLine) {
    struct Case {
        rt::SerialSettings s;
        speed_t speed;
        tcflag_t size, parity;
        bool two_stop_bits;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, B110, CS7, 0, false},
        {{7, 0, 0, 1}, B9600, CS8, 0, false},
        {{4, 1, 1, 0}, B1200, CS7, PARENB | PARODD, true},
        {{5, 2, 0, 1}, B2400, CS8, PARENB, false},
        {{6, 3, 0, 1}, B4800, CS8, PARENB | PARODD | CMSPAR, false},
        {{1, 4, 1, 1}, B150, CS8, PARENB | CMSPAR, true},
    };
    for (const Case& c : cases) {
        // From a line set up as a terminal, with flow control of both kinds.
        termios t{};
        t.c_iflag = ICRNL | IXON | IXOFF | INPCK;
        t.c_oflag = OPOST | ONLCR;
        t.c_lflag = ECHO | ICANON | ISIG | IEXTEN;
        t.c_cflag = CS8 | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS | HUPCL;
        rt::make_raw_line(t, c.s);
        EXPECT_EQ(cfgetospeed(&t), c.speed);
        EXPECT_EQ(cfgetispeed(&t), c.speed);
        EXPECT_EQ(t.c_cflag & CSIZE, c.size);
        EXPECT_EQ(t.c_cflag & (PARENB | PARODD | CMSPAR), c.parity);
        EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.two_stop_bits);
        EXPECT_FALSE(t.c_cflag & CRTSCTS);
        EXPECT_TRUE(t.c_cflag & CLOCAL);
        EXPECT_TRUE(t.c_cflag & CREAD);
        EXPECT_FALSE(t.c_iflag & (IXON | IXOFF | IXANY | ICRNL | INLCR | IGNCR | INPCK));
        EXPECT_FALSE(t.c_oflag & OPOST);
        EXPECT_FALSE(t.c_lflag & (ECHO | ICANON | ISIG | IEXTEN));
        EXPECT_EQ(t.c_cc[VMIN], 1);
        EXPECT_EQ(t.c_cc[VTIME], 0);
    }
}

TEST(SerialLine, WhileStartedTheLineIsRawAtTheSpeedAskedFor) {
    // A pseudo-terminal keeps the speed and the stop bits; it always has
    // eight bits and no parity.
    tabletsim::Pty pty;
    testkit::Process p(driver("wait", pty.slave_path()));
    ASSERT_TRUE(wait_for(p, "STARTED\n"));
    const termios t = pty.settings();
    EXPECT_EQ(cfgetospeed(&t), B1200);
    EXPECT_EQ(cfgetispeed(&t), B1200);
    EXPECT_TRUE(t.c_cflag & CSTOPB);
    EXPECT_TRUE(t.c_cflag & CLOCAL);
    EXPECT_FALSE(t.c_iflag & (IXON | ICRNL));
    EXPECT_FALSE(t.c_lflag & (ECHO | ICANON | ISIG));
    // Carriage returns and line feeds arrive as they are sent.
    pty.send("\r\n");
    EXPECT_TRUE(wait_for(p, "GOT 13\nGOT 10\n"));
    p.signal(SIGKILL);
    p.finish(10);
}

TEST(SerialLine, EveryEndPutsTheLineBackAsItWas) {
    struct Case {
        std::string name, then;
        int signal;   // 0: the run stops itself
        int status;
    };
    const Case cases[] = {
        {"the stop", "stop", 0, 1},
        {"Ctrl-Break", "wait", SIGINT, 130},
        {"SIGTERM", "wait", SIGTERM, 143},
        {"SIGHUP", "wait", SIGHUP, 129},
    };
    for (const Case& c : cases) {
        tabletsim::Pty pty;
        const termios before = pty.settings();
        testkit::Process p(driver(c.then, pty.slave_path()));
        ASSERT_TRUE(wait_for(p, "STARTED\n")) << c.name;
        if (c.signal) p.signal(c.signal);
        const auto r = p.finish(10);
        EXPECT_EQ(r.exit_status, c.status) << c.name << "\n" << r.output;
        EXPECT_TRUE(tabletsim::same_settings(pty.settings(), before)) << c.name;
    }
}

TEST(SerialLine, APortThatCannotBeOpenedEndsTheRunNamingIt) {
    const struct {
        std::string line, reason;
    } cases[] = {
        {"/nonexistent/tty", "cannot be opened: No such file or directory"},
        {"/dev/null", "is not a terminal device: "},
    };
    for (const auto& c : cases) {
        const auto r = testkit::run(driver("wait", c.line));
        EXPECT_NE(r.exit_status, 0) << c.line;
        EXPECT_EQ(r.output.find("STARTED"), std::string::npos) << c.line;
        EXPECT_NE(r.output.find("Execution terminated : ***ERROR*** serial port COM1 (" + c.line + ") " + c.reason),
                  std::string::npos)
            << r.output;
    }
}

TEST(SerialLine, ALineThatHangsUpEndsTheRunNamingIt) {
    auto pty = std::make_unique<tabletsim::Pty>();
    const std::string path = pty->slave_path();
    testkit::Process p(driver("wait", path));
    ASSERT_TRUE(wait_for(p, "STARTED\n"));
    pty->send("A");
    ASSERT_TRUE(wait_for(p, "GOT 65\n"));
    pty.reset();
    const auto r = p.finish(10);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_NE(r.output.find("Execution terminated : ***ERROR*** serial port COM1 (" + path + ") cannot be read: "),
              std::string::npos)
        << r.output;
}

}  // namespace
