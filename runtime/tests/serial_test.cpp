// The serial driver over the in-memory port: the receive ring, the waits,
// sending with the handshake, start, restore and the reset. The terminal device is
// tried on a pseudo-terminal by the tablet's tests.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "runtime/serial.h"
#include "runtime/serial_memory.h"

namespace {

class Driver : public ::testing::Test {
protected:
    void SetUp() override {
        rt::reset_serial();
        rt::use_serial_device(&port_);
        rt::RS232(7, 0, 0, 1);
    }
    void TearDown() override {
        rt::reset_serial();
    }

    // Every byte the driver gives until it reports a time-out.
    std::string take_all() {
        std::string got;
        for (;;) {
            std::int16_t byte = -1, status = 0;
            rt::RSGETC(byte, status);
            if (status != 0) return got;
            got.push_back(static_cast<char>(byte));
        }
    }

    static std::string bytes(int n, int from = 0) {
        std::string s;
        for (int i = 0; i < n; ++i) s.push_back(static_cast<char>((from + i) % 256));
        return s;
    }

    rt::MemorySerial port_;
};

TEST_F(Driver, StartEmptiesTheRingAndKeepsTheSettings) {
    EXPECT_EQ(rt::serial_ring().head, 255);
    EXPECT_EQ(rt::serial_ring().tail, 255);
    EXPECT_EQ(rt::serial_ring_count(), 0);
    EXPECT_TRUE(rt::serial_started());
    EXPECT_EQ(port_.settings.baud_index, 7);
    EXPECT_EQ(port_.settings.length_index, 1);
    rt::RSREST();
    EXPECT_FALSE(rt::serial_started());
    EXPECT_EQ(port_.restores, 1);
    // A second restore has nothing left to put back.
    rt::RSREST();
    EXPECT_EQ(port_.restores, 1);
}

// A case that leaves the port started with bytes in the ring and its own
// device chosen leaves none of them to the next: the reset puts the port
// back, empties the ring, and the next start goes to COM1's terminal device.
TEST_F(Driver, TheResetPutsThePortBackAndForgetsTheTestsDevice) {
    port_.bring("abc");
    rt::RSINTR();
    ASSERT_EQ(rt::serial_ring_count(), 3);
    rt::reset_serial();
    EXPECT_FALSE(rt::serial_started());
    EXPECT_EQ(port_.restores, 1);
    EXPECT_EQ(rt::serial_ring_count(), 0);
    setenv("DOS_COM1", "/nonexistent/tty", 1);
    EXPECT_EXIT(
        {
            ::dup2(2, 1);
            rt::RS232(7, 0, 0, 1);
        },
        ::testing::ExitedWithCode(1), "serial port COM1 \\(/nonexistent/tty\\)");
    unsetenv("DOS_COM1");
    EXPECT_EQ(port_.starts, 1);
}

TEST_F(Driver, TheRingHolds255BytesInTheOrderReceived) {
    port_.bring(bytes(255));
    rt::RSINTR();
    EXPECT_EQ(rt::serial_ring_count(), 255);
    EXPECT_TRUE(port_.received.empty());
    EXPECT_EQ(take_all(), bytes(255));
}

TEST_F(Driver, AFullRingLeavesTheRestInTheDeviceAndReceptionResumes) {
    port_.bring(bytes(300));
    rt::RSINTR();
    EXPECT_EQ(rt::serial_ring_count(), 255);
    EXPECT_EQ(port_.received.size(), 45u);
    // Nothing is overwritten while the ring is full.
    rt::RSINTR();
    EXPECT_EQ(port_.received.size(), 45u);
    std::int16_t byte = -1, status = 1;
    rt::RSGETC(byte, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(byte, 0);
    EXPECT_EQ(take_all(), bytes(299, 1));
    EXPECT_TRUE(port_.received.empty());
}

TEST_F(Driver, TheRingWrapsAroundItsEnd) {
    for (int round = 0; round < 5; ++round) {
        port_.bring(bytes(200, round * 200));
        EXPECT_EQ(take_all(), bytes(200, round * 200)) << round;
    }
}

TEST_F(Driver, ASilentLineTimesOutAndLeavesTheByte) {
    std::int16_t byte = 77, status = 0;
    rt::RSGETC(byte, status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(byte, 77);
    EXPECT_EQ(port_.timeouts, 1);
    // A byte that comes during the wait is taken.
    port_.on_wait = [](rt::MemorySerial& p) { p.bring("Q"); };
    rt::RSGETC(byte, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(byte, 'Q');
}

TEST_F(Driver, SendingWaitsForTheHandshakeAndForRoom) {
    rt::set_serial_wait(5);
    std::int16_t status = 0;
    port_.handshake = false;
    rt::RSPUTC('A', status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(port_.sent, "");
    port_.handshake = true;
    rt::RSPUTC('A', status);
    EXPECT_EQ(status, 0);
    port_.send_room = 1;
    rt::RSPUTC('B', status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(port_.sent, "A");
    // A byte is sent as its low eight bits.
    port_.send_room = 10;
    rt::RSPUTC(0x141, status);
    EXPECT_EQ(port_.sent, "AA");
    rt::set_serial_wait(100);
}

TEST_F(Driver, AnEndStepSendsNothingOnceThePortIsRestored) {
    EXPECT_TRUE(rt::serial_send_at_end('Z'));
    rt::RSREST();
    EXPECT_FALSE(rt::serial_send_at_end('Y'));
    EXPECT_EQ(port_.sent, "Z");
}

TEST(SerialSettings, IndexesInRange) {
    const struct {
        rt::SerialSettings s;
        bool valid;
    } cases[] = {
        {{0, 0, 0, 0}, true},  {{7, 4, 1, 1}, true},  {{8, 0, 0, 0}, false}, {{-1, 0, 0, 0}, false},
        {{7, 5, 0, 0}, false}, {{7, -1, 0, 0}, false}, {{7, 0, 2, 0}, false}, {{7, 0, 0, 2}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rt::valid_settings(c.s), c.valid)
            << c.s.baud_index << " " << c.s.parity_index << " " << c.s.stop_index << " " << c.s.length_index;
}

TEST(SerialSettings, ComPortsAreTheirSettingsOrTheSerialDevices) {
    unsetenv("DOS_COM2");
    EXPECT_EQ(rt::com_device_path(2), "/dev/ttyS1");
    setenv("DOS_COM2", "/dev/ttyUSB0", 1);
    EXPECT_EQ(rt::com_device_path(2), "/dev/ttyUSB0");
    unsetenv("DOS_COM2");
}

}  // namespace
