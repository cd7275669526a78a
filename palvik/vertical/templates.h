// Template and surface files: the states TMPCM and SRFCM of the open
// template file and surface file (direct access, 20-byte records).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "palvik/core/text.h"

namespace palvik {

// The state of one open file of either kind.
struct SectionFileState {
    std::int16_t unit = -1;                                // -1 = none open
    std::array<std::int16_t, 4> name = packed<4>("");      // 8 characters, two a word
    std::int16_t name_length = 0;
    std::array<std::int16_t, 10> header{};                 // record 1 as last read or written
};

// Record 1 of a template or surface file: the ten header words.
inline constexpr auto section_header_fields = [](auto& io, auto& state) {
    for (auto& w : state.header) io.i16(w);
};

// The template file's state and the surface file's: one layout, so that one
// routine opens either; their headers' load values (the kind letter, the
// sixth word) are set by their constructors, so that BLOCK = {} restores
// them as well.
struct TMPCM : SectionFileState {
    std::int16_t last_joint = 0;   // joint of the last station or lane record written
    TMPCM() { header = {a1_words<1>("T")[0], 0, 0, 0, 20, -1, 0, 0, 0, 0}; }
};
extern struct TMPCM TMPCM;

struct SRFCM : SectionFileState {
    SRFCM() { header = {a1_words<1>("S")[0], 0, 0, 0, 20, 0, 0, 0, 0, 0}; }
};
extern struct SRFCM SRFCM;

// The start of a run: the template file is forgotten (no unit).
void forget_template_file();

// One data record of a template or surface file (20 bytes). A station head
// record ("S" and a blank in bytes 0-1) holds the station, the leftmost
// joint (templates) and four reserved words; a lane record the JT of its
// right joint, width and slope; a surface point record two blanks, offset
// and elevation.
struct SectionRecord {
    std::int16_t word = 0;                 // bytes 0-1
    double value = 0.0;                    // 2-9: station, width or offset
    std::int16_t joint = 0;                // head: 10-11
    std::array<std::int16_t, 4> spare{};   // head: 12-19
    double second = 0.0;                   // lane or point: 10-17, slope or elevation

    bool head() const;
    static SectionRecord station(double sta, std::int16_t joint);
    static SectionRecord lane(std::int16_t jt, double width, double slope);
    static SectionRecord point(double offset, double elevation);
};

// The record's 20 bytes, and back (a record of either shape).
std::vector<std::uint8_t> encode_section_record(const SectionRecord& r);
SectionRecord decode_section_record(std::span<const std::uint8_t> bytes);

// The data records of an open template or surface file (records 2 to
// NTREC + 1 by its header image).
std::vector<SectionRecord> read_section_records(const SectionFileState& state);

// Reads the header of the file open on UNIT into STATE's header: true when
// the file is a template file (IS_TEMPLATE) or a surface file that can be
// used: its header is there with the kind's letter, the records its count
// gives lie within the file, and every number they hold is finite. A file
// that fails is taken as no file of the kind.
bool read_section_header(int unit, bool is_template, SectionFileState& state);

// The most data records a template or surface file holds: the record
// number of the last (the count + 1) stays within a 16-bit word.
constexpr int kMostSectionRecords = 32766;

// The commands of the template file (163 to 166), the surface file (173 to
// 175) and the listing of either (170, 171), on the decoded command.
void PALTE();
void PALSE();
void PALLT();

}  // namespace palvik
