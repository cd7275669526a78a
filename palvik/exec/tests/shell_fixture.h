// A job folder for one test of PALVIK's shell routines: every PALVIK block
// at its load values, the terminal and the message unit on a screen file,
// the keyboard on a file of typed lines, and small command tables compiled
// from catalogue text.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/testkit/folder.h"

namespace palvik_test {

constexpr int kScreenUnit = 30;  // stands for the terminal and the message unit
constexpr int kKeysUnit = 31;    // stands for the keyboard

// Commands for recognition tests. Executive 1 with routine 0 leaves the
// numbers of its table's gaps alone.
extern const char* const kTestCatalogue;

// The shell's blocks back at their load values, with the case shift and the
// command separator set as start-up sets them.
void reset_blocks();

// Frames 16-bit word records as binary sequential records (the tests' own
// encoder: a 4-byte length word counting data and both words, the data, the
// word again).
std::string framed(const std::vector<std::vector<std::int16_t>>& records);

// The records of a catalogue source, compiled by the catalogue compiler.
std::vector<std::vector<std::int16_t>> catalogue_records(std::string_view source);

class ShellTest : public testkit::TempFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the typed lines (each ended by a new line) and connects the
    // keyboard unit to them.
    void keyboard(std::string_view typed);
    // Writes PALVCMD.DAT into the job folder.
    void write_tables(std::string_view source);
    // Typed lines, tables, then the start-up of the units and tables (KZPAR).
    // Returns KZPAR's NSW.
    std::int16_t start(std::string_view typed = "", std::string_view source = kTestCatalogue);
    // What the terminal shows so far, and a file of the job folder.
    std::string screen();
    std::vector<std::string> screen_lines();
    std::string file(const std::string& name);
    void put_file(const std::string& name, const std::string& bytes);
    // The line buffer as text (columns 1 to LCOL).
    static std::string line_text();
    // Puts a text into the line buffer as if read (A1, LCOL set, NCOL 1).
    static void set_line(std::string_view text);
};

}  // namespace palvik_test
