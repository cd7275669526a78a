// DIGIT's menu and sheet over the in-memory serial port: a tablet with text
// reports of 20 characters (X in columns 1 to 9, Y in 11 to 19, the button's
// character in 20, ended by a carriage return) whose buttons are 0 to 9,
// "." (10) and "E" (11). The screen has no terminal definition, and what the
// program writes is kept aside.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "digit/entry.h"
#include "digit/menu.h"
#include "digit/run.h"
#include "digit/settings.h"
#include "digit/tablet/blocks.h"
#include "digit/tablet/definition.h"
#include "runtime/serial.h"
#include "runtime/serial_memory.h"
#include "services/screen.h"
#include "services/tests/screen_fixture.h"

class OnTablet : public ::testing::Test {
protected:
    void SetUp() override {
        rt::reset_serial();
        reset_screen_blocks();
        digit::reset_blocks();
        tablet::reset_blocks();
        auto& d = tablet::DIGDCM;
        d.text_format = true;
        d.record_length = 20;
        d.x_first = 1, d.x_last = 9, d.y_first = 11, d.y_last = 19, d.button_first = 20, d.button_last = 20;
        d.terminators = 1;
        const std::string characters = "0123456789.E";
        for (std::size_t k = 0; k < characters.size(); ++k) {
            tablet::DBUTCM.texts[k] = std::string(1, characters[k]) + "   ";
            d.button_numbers[k] = static_cast<std::int16_t>(k);
        }
        d.buttons = static_cast<std::int16_t>(characters.size());
        rt::use_serial_device(&port_);
        rt::RS232(7, 0, 0, 1);
        screen_.reset();
        screen_ = std::make_unique<CapturedScreen>(testkit::make_temp_dir() + "/screen.out");
    }
    void TearDown() override {
        // A failure's report went to the captured output: it is shown.
        if (screen_) {
            const std::string kept = screen_->finish();
            if (HasFailure()) std::cerr << kept << "\n";
            screen_.reset();
        }
        rt::reset_serial();
    }

    // The tablet's report of a pick.
    static std::string report(double x, double y, int button) {
        char record[64];
        std::snprintf(record, sizeof record, "%9.2f,%9.2f%c\r", x, y, "0123456789.E"[button]);
        return record;
    }
    void pick(double x, double y, int button = 0) { port_.bring(report(x, y, button)); }
    // A number keyed in with the puck outside the menu, ended by button E.
    void key_in(const std::string& digits, double x = -500, double y = -500) {
        for (char c : digits) pick(x, y, c == '.' ? 10 : c - '0');
        pick(x, y, 11);
    }
    // What the screen services wrote, so far.
    std::string screen() { return screen_->take(); }

    rt::MemorySerial port_;
    std::unique_ptr<CapturedScreen> screen_;
};
