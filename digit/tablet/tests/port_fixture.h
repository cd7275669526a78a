// The tablet units over the in-memory serial port, with the tablet blocks
// in their start state.
#pragma once

#include <gtest/gtest.h>

#include "digit/tablet/blocks.h"
#include "digit/tablet/definition.h"
#include "digit/tablet/reports.h"
#include "runtime/serial.h"
#include "runtime/serial_memory.h"

class OnMemoryPort : public ::testing::Test {
protected:
    void SetUp() override {
        rt::reset_serial();
        tablet::reset_blocks();
        rt::use_serial_device(&port_);
        rt::RS232(7, 0, 0, 1);
    }
    void TearDown() override {
        rt::reset_serial();
    }

    rt::MemorySerial port_;
};
