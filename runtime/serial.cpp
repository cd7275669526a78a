// The serial driver: the terminal device of a COM port, the receive ring
// and the driver's entries.
#include "runtime/serial.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "runtime/stop.h"
#include "runtime/units.h"

namespace rt {

namespace {

constexpr speed_t kSpeeds[] = {B110, B150, B300, B600, B1200, B2400, B4800, B9600};
static_assert(std::size(kSpeeds) == kSerialBaudRates.size());

// Milliseconds of a monotonic clock; safe in a signal handler.
long long now_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void sleep_ms(long ms) {
    timespec t{ms / 1000, (ms % 1000) * 1000000};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

std::string errno_text(int error) { return std::strerror(error); }

// A COM port on its terminal device.
class TerminalDevice final : public SerialDevice {
public:
    void choose(int port) {
        port_ = port;
        path_ = com_device_path(port);
    }

    std::string name() const override { return "COM" + std::to_string(port_) + " (" + path_ + ")"; }

    bool start(const SerialSettings& settings, std::string& reason) override {
        fd_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) {
            reason = "cannot be opened: " + errno_text(errno);
            return false;
        }
        termios wanted{};
        if (tcgetattr(fd_, &saved_) != 0) {
            reason = "is not a terminal device: " + errno_text(errno);
            close_device();
            return false;
        }
        wanted = saved_;
        make_raw_line(wanted, settings);
        if (tcsetattr(fd_, TCSANOW, &wanted) != 0) {
            reason = "cannot be set up: " + errno_text(errno);
            close_device();
            return false;
        }
        // Modem lines: a device without them (a pseudo-terminal) has none to
        // save or raise.
        has_lines_ = ::ioctl(fd_, TIOCMGET, &saved_lines_) == 0;
        if (has_lines_) {
            int raise = TIOCM_DTR | TIOCM_RTS;
            if (::ioctl(fd_, TIOCMBIS, &raise) != 0) {
                reason = "modem lines cannot be raised: " + errno_text(errno);
                tcsetattr(fd_, TCSANOW, &saved_);
                close_device();
                return false;
            }
        }
        started_ = 1;
        return true;
    }

    SerialWait wait_received(int milliseconds) override {
        pollfd p{fd_, POLLIN, 0};
        int n = ::poll(&p, 1, milliseconds);
        if (n < 0) {
            if (errno == EINTR) return SerialWait::TimedOut;
            return failed(errno);
        }
        if (n == 0) return SerialWait::TimedOut;
        if (p.revents & POLLIN) return SerialWait::Ready;
        failure_ = "the line has hung up";
        return SerialWait::Failed;
    }

    long receive(std::span<std::uint8_t> into) override {
        if (into.empty()) return 0;
        for (;;) {
            ssize_t n = ::read(fd_, into.data(), into.size());
            if (n > 0) return static_cast<long>(n);
            if (n == 0) {
                failure_ = "the line has hung up";
                return -1;
            }
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
            failed(errno);
            return -1;
        }
    }

    bool handshake_up() override {
        if (!has_lines_) return true;
        int lines = 0;
        if (::ioctl(fd_, TIOCMGET, &lines) != 0) return true;
        return (lines & TIOCM_DSR) && (lines & TIOCM_CTS);
    }

    SerialWait send(std::uint8_t byte, int milliseconds) override {
        const long long deadline = now_ms() + milliseconds;
        for (;;) {
            ssize_t n = ::write(fd_, &byte, 1);
            if (n == 1) return SerialWait::Ready;
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return failed(errno);
            const long long left = deadline - now_ms();
            if (left <= 0) return SerialWait::TimedOut;
            pollfd p{fd_, POLLOUT, 0};
            if (::poll(&p, 1, static_cast<int>(left)) < 0 && errno != EINTR) return failed(errno);
            if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) {
                failure_ = "the line has hung up";
                return SerialWait::Failed;
            }
        }
    }

    void restore() noexcept override {
        if (!started_) return;
        started_ = 0;
        // What is still on its way out goes at the settings it was sent with.
        for (int i = 0; i < 1000; ++i) {
            int queued = 0;
            if (::ioctl(fd_, TIOCOUTQ, &queued) != 0 || queued <= 0) break;
            sleep_ms(1);
        }
        tcsetattr(fd_, TCSANOW, &saved_);
        if (has_lines_) ::ioctl(fd_, TIOCMSET, &saved_lines_);
        close_device();
    }

    std::string failure() const override { return failure_; }

private:
    SerialWait failed(int error) {
        failure_ = errno_text(error);
        return SerialWait::Failed;
    }
    void close_device() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

    int port_ = 1;
    std::string path_;
    int fd_ = -1;
    termios saved_{};
    int saved_lines_ = 0;
    bool has_lines_ = false;
    volatile sig_atomic_t started_ = 0;
    std::string failure_;
};

SerialRing ring;
TerminalDevice com1;              // its port chosen afresh at each start; put back by RSREST
SerialDevice* chosen = nullptr;   // a test's device, used in place of COM1's
SerialDevice* active = nullptr;   // the started device
constexpr int kLoadedWaitMs = 100;  // the wait bound unless a test sets one
int wait_bound_ms = kLoadedWaitMs;
bool end_step_added = false;      // RSREST given to the process's exit (once: the reset keeps it)

int next(int index) { return (index + 1) % kSerialRingSize; }

// Data set ready and clear to send, waited for at most the bound.
bool handshake_within(SerialDevice& device, int milliseconds) {
    const long long deadline = now_ms() + milliseconds;
    while (!device.handshake_up()) {
        if (now_ms() >= deadline) return false;
        sleep_ms(1);
    }
    return true;
}

// A device that has failed in use ends the run; the port is put back first.
[[noreturn]] void port_failure(const char* what) {
    const std::string text = "***ERROR*** serial port " + active->name() + " " + what + ": " + active->failure();
    RSREST();
    stop(text, false);
}

}  // namespace

void make_raw_line(::termios& t, const SerialSettings& s) {
    cfmakeraw(&t);
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK);
    t.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS | CSIZE | CSTOPB | PARENB | PARODD | CMSPAR);
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cflag |= s.length_index == 0 ? CS7 : CS8;
    if (s.stop_index == 1) t.c_cflag |= CSTOPB;
    switch (s.parity_index) {
        case kParityOdd: t.c_cflag |= PARENB | PARODD; break;
        case kParityEven: t.c_cflag |= PARENB; break;
        case kParityMark: t.c_cflag |= PARENB | CMSPAR | PARODD; break;
        case kParitySpace: t.c_cflag |= PARENB | CMSPAR; break;
        default: break;
    }
    // Read without waiting (the port is non-blocking): nothing there is
    // EAGAIN, and an end of file a line that has hung up.
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    const speed_t speed = kSpeeds[s.baud_index];
    cfsetispeed(&t, speed);
    cfsetospeed(&t, speed);
}

bool valid_settings(const SerialSettings& s) {
    return s.baud_index >= 0 && s.baud_index < static_cast<int>(kSerialBaudRates.size()) &&
           s.parity_index >= kParityNone && s.parity_index <= kParitySpace && (s.stop_index == 0 || s.stop_index == 1) &&
           (s.length_index == 0 || s.length_index == 1);
}

std::string com_device_path(int port) {
    const std::string setting = "DOS_COM" + std::to_string(port);
    const char* value = std::getenv(setting.c_str());
    if (value && *value) return value;
    return "/dev/ttyS" + std::to_string(port - 1);
}

const SerialRing& serial_ring() { return ring; }

int serial_ring_count() { return (ring.head - ring.tail + kSerialRingSize) % kSerialRingSize; }

void use_serial_device(SerialDevice* device) { chosen = device; }

void set_serial_wait(int milliseconds) { wait_bound_ms = std::max(0, milliseconds); }

bool serial_started() { return active != nullptr; }

void reset_serial() {
    RSREST();
    ring = SerialRing{};
    chosen = nullptr;
    wait_bound_ms = kLoadedWaitMs;
}

void RS232(std::int16_t baud_index, std::int16_t parity_index, std::int16_t stop_index, std::int16_t length_index) {
    if (active) RSREST();
    SerialDevice* device = chosen;
    if (!device) {
        com1.choose(1);
        device = &com1;
    }
    const SerialSettings settings{baud_index, parity_index, stop_index, length_index};
    std::string reason = "cannot be set to these settings";
    if (!valid_settings(settings) || !device->start(settings, reason))
        stop("***ERROR*** serial port " + device->name() + " " + reason, false);
    ring = SerialRing{};
    active = device;
    if (!end_step_added) {
        add_end_step(RSREST);
        end_step_added = true;
    }
}

void RSINTR() {
    if (!active) return;
    const int room = kSerialRingSize - 1 - serial_ring_count();
    if (room <= 0) return;
    std::array<std::uint8_t, kSerialRingSize - 1> got{};
    const long n = active->receive(std::span<std::uint8_t>(got.data(), static_cast<std::size_t>(room)));
    if (n < 0) port_failure("cannot be read");
    for (long i = 0; i < n; ++i) {
        ring.head = static_cast<std::uint16_t>(next(ring.head));
        ring.bytes[ring.head] = got[static_cast<std::size_t>(i)];
    }
}

void RSGETC(std::int16_t& byte, std::int16_t& status) {
    status = 1;
    if (!active) return;
    // A wait for the device is where a hang-up is carried out.
    act_on_hangup();
    if (serial_ring_count() == 0) RSINTR();
    if (serial_ring_count() == 0) {
        // As before a keyboard read: everything is on the disk before the
        // wait (only what was written since it last went there); a buffer
        // that fails stays failed on its unit and is reported by its next
        // write, its close or the stop.
        (void)flush_all_to_disk();
        const SerialWait w = active->wait_received(wait_bound_ms);
        if (w == SerialWait::Failed) port_failure("cannot be read");
        if (w == SerialWait::Ready) RSINTR();
    }
    if (serial_ring_count() == 0) return;
    ring.tail = static_cast<std::uint16_t>(next(ring.tail));
    byte = ring.bytes[ring.tail];
    status = 0;
}

void RSPUTC(std::int16_t byte, std::int16_t& status) {
    status = 1;
    if (!active) return;
    act_on_hangup();
    if (!active->handshake_up()) {
        (void)flush_all_to_disk();
        if (!handshake_within(*active, wait_bound_ms)) return;
    }
    const SerialWait w = active->send(static_cast<std::uint8_t>(byte & 0xFF), wait_bound_ms);
    if (w == SerialWait::Failed) port_failure("cannot be written");
    if (w == SerialWait::Ready) status = 0;
}

void RSREST() {
    SerialDevice* device = active;
    active = nullptr;
    if (device) device->restore();
}

bool serial_send_at_end(std::uint8_t byte) {
    if (!active || !handshake_within(*active, wait_bound_ms)) return false;
    return active->send(byte, wait_bound_ms) == SerialWait::Ready;
}

}  // namespace rt
