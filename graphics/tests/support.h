// Test support for the graphics library: a device that records every
// operation, a fixture that starts each case from the load state in a fresh
// working folder, the kernel error numbers a call reports, and a reader of
// picture files written from the file's layout (framing, records, words).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "graphics/device.h"
#include "tools/testkit/folder.h"

namespace gfxtest {

struct Call {
    std::string op;            // "DOMOVE", "DOLINE", ...
    std::vector<float> f;      // real arguments
    std::vector<int> i;        // integer arguments
    std::string text;          // DOSTRG
};

// The recording device: 8 pens (pen k: line colour k, text colour 10 + k),
// 10 markers, default line colour 7, background 0, 166 cm square.
extern std::vector<Call> calls;
const gfx::DeviceDriver& recorder();
// Calls of the given operations only.
std::vector<Call> only(std::initializer_list<const char*> ops);
// The moves and draws as (op, x, y).
struct Pen {
    char op;  // 'M' move, 'D' draw
    float x, y;
};
std::vector<Pen> pen_path();
// The pen path equals the wanted one, points within 1e-5.
void expect_path(const std::vector<Pen>& got, const std::vector<Pen>& want);

// Every block back to its load state.
void reset_blocks();

// Kernel error numbers reported on the screen while fn runs.
std::vector<int> errors_of(const std::function<void()>& fn);

class GraphicsTest : public testkit::TempFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // The kernel started on the recording device, font on unit 27.
    void start_kernel();
};

// A picture file read from its bytes: each record's framing words and its
// 360 words, and the words as one stream.
struct Record {
    std::uint32_t leading = 0, trailing = 0;
    std::vector<std::uint16_t> words;
};
struct PictureFile {
    bool framing_ok = true;
    std::vector<Record> records;
};
PictureFile read_picture(const std::string& path);

}  // namespace gfxtest
