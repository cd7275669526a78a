/*
 * Packs commands and coordinates into 16-bit words and writes them out in fixed-size records.
 * Every word passes through MFSTUF into the buffer in MFSTCM, and MFDMP writes that buffer when it
 * fills, when a picture begins and when the file ends. Multi-word commands call MFNEED first so
 * that they stay in one record. A file runs from MFOPEN through pictures begun by MFBPIC to MFEND.
 */
#include "graphics/picwriter.h"

#include <cmath>
#include <string>
#include <vector>

#include "graphics/files.h"
#include "runtime/checked.h"
#include "runtime/iostat.h"
#include "runtime/fields.h"
#include "runtime/stop.h"
#include "runtime/units.h"

namespace gfx {

struct MFSTCM MFSTCM;

namespace {

constexpr std::string_view kPictureFile = "picture file";

void append1(std::uint16_t w) { MFSTUF(std::span<const std::uint16_t>(&w, 1)); }

void command(std::initializer_list<std::uint16_t> words) {
    // With 358 words stored, a four-word command would reach 362, so the record goes out with two
    // pad words and the command opens the next one. The low byte of each command word equals the
    // number of words that follow it.
    MFNEED(static_cast<int>(words.size()));
    MFSTUF(std::span<const std::uint16_t>(words.begin(), words.size()));
}

std::uint16_t as_word(std::int16_t v) { return static_cast<std::uint16_t>(v); }

// The command word of a one-parameter command with the parameter.
void command1(std::uint16_t word, std::int16_t p) { command({word, as_word(p)}); }

}  // namespace

std::uint16_t coordinate_word(float v) {
    float w = v * 32767.0f;
    if (!(w > 0.0f)) return 0;  // also NaN
    // Limiting before the cast keeps the top bit clear, which MFDRW2 relies on; 0.5 gives 16383.5
    // and is stored as 16383.
    if (w >= 32767.0f) return 32767;
    return static_cast<std::uint16_t>(w);
}

std::int16_t parameter_word(float v, float scale) {
    float w = v * scale;
    if (std::isnan(w)) return 0;
    if (w >= 32767.0f) return 32767;
    if (w <= -32768.0f) return -32768;
    return static_cast<std::int16_t>(w);
}

void MFSTUF(std::span<const std::uint16_t> words) {
    for (std::uint16_t w : words) {
        if (MFSTCM.words + 1 > kRecordWords) MFDMP();
        ++MFSTCM.words;
        MFSTCM.buffer[MFSTCM.words - 1] = w;
    }
}

void MFNEED(int n) {
    if (MFSTCM.words + n > kRecordWords) MFDMP();
}

void MFDMP() {
    // Without an open file the stored words are dropped, and an empty buffer writes no record, so
    // repeated calls are harmless.
    if (MFSTCM.file_open && MFSTCM.words != 0) {
        const std::vector<std::uint8_t> record = rt::le::encode(picture_record_fields, MFSTCM.buffer);
        if (rt::write_binary(MFSTCM.unit, record) != rt::IOS_OK) {
            // The run ends naming the file, also when its unit was closed
            // under the writer.
            rt::IoFailure failure = rt::last_failure();
            if (!rt::is_open(MFSTCM.unit)) {
                if (!MFSTCM.started_path.empty()) failure.file = MFSTCM.started_path;
                failure.record = MFSTCM.records;
            }
            // Cleared before the stop, so that end_open_picture_file does not try to write again.
            MFSTCM.file_open = false;  // nothing more can reach the file
            rt::stop(rt::failure_text(failure, "written", kPictureFile), false);
        }
        ++MFSTCM.records;
    }
    MFSTCM.words = 0;
    // Refilling with pad words here is what pads a short record later, as MFSTUF overwrites only
    // the words it uses.
    MFSTCM.buffer.fill(kPadWord);
}

void mf_prepare(std::int16_t unit) {
    MFSTCM.file_open = false;
    MFSTCM.unit = unit;
}

void mf_start(bool restart_numbers) {
    // Runs while mf_prepare still has the file marked not open, so leftover words are discarded
    // instead of written, and the buffer gets its padding.
    MFDMP();
    MFSTCM.started_path = rt::unit_path(MFSTCM.unit);
    MFSTCM.records = 1;
    MFSTCM.file_open = true;
    if (restart_numbers) MFSTCM.picture = 0;
    MFSTCM.picture_open = false;
    MFBEGN();
    MFS2D();
}

void MFOPEN(std::int16_t unit, std::string_view name, bool& error) {
    mf_prepare(unit);
    error = false;
    if (!open_picture_file(unit, name)) {
        error = true;
        return;
    }
    mf_start(true);
}

void MFEND() {
    MFEPIC();
    append1(0x8100);
    MFDMP();
    MFCLOS();
}

void end_open_picture_file() {
    // MFCLOS leaves the flag set, so the unit is asked as well.
    if (MFSTCM.file_open && rt::is_open(MFSTCM.unit)) MFEND();
}

void MFCLOS() {
    MFDMP();
    close_unit(MFSTCM.unit, kPictureFile);
}

void MFBPIC() {
    if (MFSTCM.picture_open) MFEPIC();
    // Must come after the end-picture word and before the begin-picture word, which thereby
    // becomes word 1 of a record.
    MFDMP();
    MFSTCM.picture_open = true;
    ++MFSTCM.picture;
    const std::uint16_t pair[2] = {0x9001, as_word(MFSTCM.picture)};
    MFSTUF(pair);
}

void MFEPIC() {
    if (!MFSTCM.picture_open) return;
    MFSTCM.picture_open = false;
    append1(0x9100);
}

void MFBEGN() { command({0x8001, 0x0001}); }
void MFS2D() { append1(0xA000); }

void MFSNDC(float x, float y, float z) {
    command({0x8203, as_word(parameter_word(x, 32767.0f)), as_word(parameter_word(y, 32767.0f)),
             as_word(parameter_word(z, 32767.0f))});
}

void MFMOV2(float x, float y) { command({coordinate_word(x), coordinate_word(y)}); }
void MFDRW2(float x, float y) {
    // The top bit of the second word tells a line from a move: y = 1.0 is 0x7FFF in a move and
    // 0xFFFF in a line.
    command({coordinate_word(x), static_cast<std::uint16_t>(coordinate_word(y) | 0x8000u)});
}

void MFOMRK(std::int16_t marker) { command1(0xA401, marker); }
void MFPEN(std::int16_t pen) { command1(0xC501, pen); }
void MFSCOL(std::int16_t colour) { command1(0xC101, colour); }
void MFSTYL(std::int16_t style) { command1(0xC301, style); }
void MFBKDX(std::int16_t colour) { command1(0xC901, colour); }
void MFCHPT(std::int16_t path_code) { command1(0xB501, path_code); }
void MFFILL(std::int16_t value) { command({0xC802, as_word(value), as_word(value)}); }

void MFCHSZ(float width, float height) {
    command({0xB202, as_word(parameter_word(width, 32767.0f)), as_word(parameter_word(height, 32767.0f))});
}

void MFCHUP(float ux, float uy, float uz) {
    command({0xB403, as_word(parameter_word(ux, 32767.0f)), as_word(parameter_word(uy, 32767.0f)),
             as_word(parameter_word(uz, 32767.0f))});
}

void MFCHSP(float spacing) { command1(0xB601, parameter_word(spacing, 100.0f)); }

void MFTEXT(std::string_view text) {
    const std::size_t length = text.size();
    if (length < 1 || length > 255) return;
    // Counts the length word plus one word for each two characters, rounded up: "ABC" gives n = 3,
    // written as 0xB003, 3, 0x4142, 0x4300.
    const int n = static_cast<int>((length + 1) / 2 + 1);
    MFNEED(n + 1);
    std::uint16_t head[2] = {static_cast<std::uint16_t>(0xB000 + n), static_cast<std::uint16_t>(length)};
    MFSTUF(head);
    for (std::size_t i = 0; i < length; i += 2) {
        // The unsigned cast keeps characters above 127 from being sign-extended into the other
        // byte.
        std::uint16_t w = static_cast<std::uint16_t>(static_cast<unsigned char>(text[i]) << 8);
        if (i + 1 < length) w = static_cast<std::uint16_t>(w + static_cast<unsigned char>(text[i + 1]));
        append1(w);
    }
}

}  // namespace gfx
