// An in-memory serial port for tests: what the line brings is queued by the
// test, what the program sends is collected, and the waits cost no time.
#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "runtime/serial.h"

namespace rt {

class MemorySerial final : public SerialDevice {
public:
    std::deque<std::uint8_t> received;   // brought by the line, not yet taken by the driver
    std::string sent;                    // what the program has sent
    SerialSettings settings{};           // of the last start
    bool started = false;
    int starts = 0;
    int restores = 0;
    int timeouts = 0;                    // waits that found nothing
    bool handshake = true;               // data set ready and clear to send
    int handshake_down_for = 0;          // looks at the lines that find them down before they are as above
    bool refuse_start = false;
    bool broken = false;                 // the line fails when used
    std::size_t send_room = static_cast<std::size_t>(-1);  // bytes it takes before sends time out
    // Called when the driver waits and nothing has been received: a test's
    // tablet answers here.
    std::function<void(MemorySerial&)> on_wait;

    void bring(std::string_view bytes) { received.insert(received.end(), bytes.begin(), bytes.end()); }

    std::string name() const override { return "COM1 (memory)"; }

    bool start(const SerialSettings& s, std::string& reason) override {
        if (refuse_start) {
            reason = "cannot be opened: refused by the test";
            return false;
        }
        settings = s;
        started = true;
        ++starts;
        return true;
    }

    SerialWait wait_received(int) override {
        if (broken) return SerialWait::Failed;
        if (received.empty() && on_wait) on_wait(*this);
        if (!received.empty()) return SerialWait::Ready;
        ++timeouts;
        return SerialWait::TimedOut;
    }

    long receive(std::span<std::uint8_t> into) override {
        if (broken) return -1;
        const std::size_t n = std::min(into.size(), received.size());
        std::copy_n(received.begin(), n, into.begin());
        received.erase(received.begin(), received.begin() + static_cast<std::ptrdiff_t>(n));
        return static_cast<long>(n);
    }

    bool handshake_up() override {
        if (handshake_down_for > 0) {
            --handshake_down_for;
            return false;
        }
        return handshake;
    }

    SerialWait send(std::uint8_t byte, int) override {
        if (broken) return SerialWait::Failed;
        if (sent.size() >= send_room) return SerialWait::TimedOut;
        sent.push_back(static_cast<char>(byte));
        return SerialWait::Ready;
    }

    void restore() noexcept override {
        if (!started) return;
        started = false;
        ++restores;
    }

    std::string failure() const override { return "the test's line is broken"; }
};

}  // namespace rt
