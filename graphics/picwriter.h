// The picture-file writer: each routine appends one command (or one
// coordinate pair) to a record buffer of 360 16-bit words, and the buffer is
// written as one binary sequential record of 720 bytes, padded with 0x8400.
// A command with its parameters, and a coordinate pair, never straddle two
// records; every picture begins at word 1 of a record.
//
// Coordinates and sizes are normalised device coordinates (0.0 to 1.0),
// written as the value times 32767 truncated toward zero. A value that would
// not fit is limited: a coordinate word to 0..32767 (so that it can never be
// read as a command word), a parameter word to the 16-bit range.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace gfx {

constexpr int kRecordWords = 360;
constexpr std::uint16_t kPadWord = 0x8400;

// The fields of a picture record: its 16-bit words in order.
inline constexpr auto picture_record_fields = [](auto& io, auto& words) {
    for (auto& w : words) io.u16(w);
};

// Writer state, one per program.
struct MFSTCM {
    std::int16_t words = 0;        // words stored in the current record (0 to 360)
    std::int16_t unit = 0;         // file unit of the picture file
    std::int16_t records = 0;      // 1 when opened, +1 for each record written
    bool file_open = false;        // between a successful open and the end
    bool picture_open = false;     // between a begin-picture and its end-picture
    std::int16_t picture = 0;      // number of the last picture begun
    std::array<std::uint16_t, kRecordWords> buffer{};
    std::string started_path;      // the file started on, for the message when a record cannot be written
};
extern struct MFSTCM MFSTCM;

// Opening (the library's form): opens `name` on `unit` as a new binary
// sequential file of 720-byte records and writes 0x8001 0x0001 0xA000.
void MFOPEN(std::int16_t unit, std::string_view name, bool& error);
// The two steps every opening form shares. The first marks the file not open
// and stores the unit; the second, after the file is open on that unit,
// empties the buffer, starts the record count, marks the file open (and, when
// asked, restarts the picture numbers) and writes the opening commands.
void mf_prepare(std::int16_t unit);
void mf_start(bool restart_numbers);

void MFEND();
void MFCLOS();
// For a run that stops before it has ended its picture file: when the file
// is still open, ends it as MFEND does (the open picture ended, the end of
// the file written, the last record out, the file closed), so that it is a
// whole picture file as far as it was drawn.
void end_open_picture_file();
void MFBPIC();
void MFEPIC();
void MFBEGN();
void MFS2D();
void MFSNDC(float x, float y, float z);
void MFMOV2(float x, float y);
void MFDRW2(float x, float y);
void MFOMRK(std::int16_t marker);
void MFPEN(std::int16_t pen);
void MFSCOL(std::int16_t colour);
void MFSTYL(std::int16_t style);
void MFBKDX(std::int16_t colour);
void MFCHPT(std::int16_t path_code);
void MFFILL(std::int16_t value);
void MFCHSZ(float width, float height);
void MFCHUP(float ux, float uy, float uz);
void MFCHSP(float spacing);
void MFTEXT(std::string_view text);

// Buffer layer.
void MFSTUF(std::span<const std::uint16_t> words);
void MFNEED(int n);
void MFDMP();

// Conversions of the writer, exposed for the drivers that share them.
std::uint16_t coordinate_word(float v);            // 0..32767
std::int16_t parameter_word(float v, float scale); // truncated, limited to the 16-bit range

}  // namespace gfx
