// The serial port of the PC and its receive interrupt, on Linux.
//
// The ports COM1 to COM4 are the terminal devices named by the settings
// DOS_COM1 to DOS_COM4 (defaults /dev/ttyS0 to /dev/ttyS3). Starting a port
// saves the device's terminal settings and modem lines and puts it in raw
// mode with the settings asked for: no translation of carriage returns or
// line feeds, no flow control, no echo, the speed, parity, stop bits and
// character length given by the driver's indexes. The saved state is put
// back at every end of the run: the restore, the stop and a return from
// main, Ctrl-Break and the signals that take its path. A port that cannot be
// opened or started ends the run with a message naming the device.
//
// The interrupt-driven receive ring of the PC driver is kept: 256 bytes, of
// which 255 hold received bytes, with a head (the last byte stored) and a
// tail (the last byte taken). Without threads, the ring is filled from the
// device whenever the program looks for a byte and finds the ring empty;
// a full ring takes nothing more, and what the device has received waits
// there until the program has taken bytes again. Each wait for the device is
// a poll with a time bound (the PC driver's 65536 looks), which tests can
// shorten; the console's pending output is written before every wait, as
// before a keyboard read, so that the user sees what to do.
//
// The driver serves one port at a time; the tablet programs use COM1.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

struct termios;

namespace rt {

// The line settings, as the driver's indexes.
constexpr std::array<int, 8> kSerialBaudRates{110, 150, 300, 600, 1200, 2400, 4800, 9600};
enum SerialParity : int { kParityNone = 0, kParityOdd = 1, kParityEven = 2, kParityMark = 3, kParitySpace = 4 };

struct SerialSettings {
    int baud_index = 7;    // 0 to 7: 110 to 9600 baud
    int parity_index = 0;  // SerialParity
    int stop_index = 0;    // 0 one stop bit, 1 two
    int length_index = 1;  // 0 seven bits a character, 1 eight
};

// True when every index lies in its range.
bool valid_settings(const SerialSettings& settings);

// The terminal settings of a started line, made from the device's own:
// raw (no translation of carriage returns or line feeds, no echo, no
// signals, no flow control, the modem lines not needed to receive) with the
// speed, character length, parity and stop bits of the settings.
void make_raw_line(::termios& line, const SerialSettings& settings);

enum class SerialWait { Ready, TimedOut, Failed };

// What the driver needs of a port. The terminal device below is the real
// one; tests put an in-memory port in its place (serial_memory.h).
class SerialDevice {
public:
    virtual ~SerialDevice() = default;
    // The port as messages name it, e.g. "COM1 (/dev/ttyS0)".
    virtual std::string name() const = 0;
    // Saves the state to restore and sets the line up; false with the reason.
    virtual bool start(const SerialSettings& settings, std::string& reason) = 0;
    // Waits at most `milliseconds` for received bytes.
    virtual SerialWait wait_received(int milliseconds) = 0;
    // Takes received bytes without waiting, at most into.size(): the count,
    // or -1 when the device has failed (reason in failure()).
    virtual long receive(std::span<std::uint8_t> into) = 0;
    // Data set ready and clear to send are up (a device without modem lines
    // counts them as up).
    virtual bool handshake_up() = 0;
    // Sends one byte, waiting at most `milliseconds` for room.
    virtual SerialWait send(std::uint8_t byte, int milliseconds) = 0;
    // Puts back what start saved; nothing when not started. Must be safe to
    // run from a signal handler.
    virtual void restore() noexcept = 0;
    // The reason of the last failure.
    virtual std::string failure() const = 0;
};

// The terminal device that stands for COM1 to COM4.
std::string com_device_path(int port);

// The receive ring of the driver.
constexpr int kSerialRingSize = 256;
struct SerialRing {
    std::array<std::uint8_t, kSerialRingSize> bytes{};
    std::uint16_t head = 255;  // the last byte stored
    std::uint16_t tail = 255;  // the last byte taken
};
const SerialRing& serial_ring();
// Bytes waiting in the ring, 0 to 255.
int serial_ring_count();

// Chooses the device that the next start uses: a test's in-memory port, or
// nullptr for the terminal device of COM1. The driver does not own it.
void use_serial_device(SerialDevice* device);
// The bound of each wait, in milliseconds (100 unless set).
void set_serial_wait(int milliseconds);
// True between a start and the restore.
bool serial_started();
// The driver back at its load state (tests use it between cases): a started
// port put back, the ring empty, the terminal device of COM1 chosen again and
// the wait bound at 100 ms. The end step that puts the port back stays given
// to the process's exit, where it cannot be taken back and is harmless with
// no port started; it is not given twice.
void reset_serial();

// The driver's entries.
// Starts the port with the settings of the indexes (the caller has checked
// them): saves the state, empties the ring (head and tail 255), raises the
// data-terminal-ready and request-to-send lines. A port that cannot be
// opened or set up ends the run naming the device.
void RS232(std::int16_t baud_index, std::int16_t parity_index, std::int16_t stop_index,
           std::int16_t length_index);
// Takes one byte from the ring, filling it from the device when it is empty
// and waiting at most the wait bound: status 0, or 1 after a time-out (the
// byte is then left as it was).
void RSGETC(std::int16_t& byte, std::int16_t& status);
// Sends one byte once data set ready and clear to send are up and the device
// has room, each waited for at most the wait bound: status 0, or 1 after a
// time-out.
void RSPUTC(std::int16_t byte, std::int16_t& status);
// Puts back the saved state of the port; the port is then closed.
void RSREST();
// Stores what the device has received in the ring, as much as it has room
// for, without waiting.
void RSINTR();

// A device that fails while the port is in use (a hang-up, an unplugged
// adapter) ends the run naming it, after the port has been put back.

// For the steps that run at the end of the run (a program's closing bytes
// to its device): sends one byte with one try within the wait bound,
// handshake included; false when it could not. Never ends the run, and is
// safe to run from a signal handler.
bool serial_send_at_end(std::uint8_t byte);

}  // namespace rt
