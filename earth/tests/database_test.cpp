// The project database: positioning on a station range, rewriting in the
// profile mode, the header and profile records, and the checks that keep a
// damaged or overfull database from being read past its records.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "earth/database.h"
#include "earth/grade.h"
#include "earth/message_numbers.h"
#include "earth/run.h"
#include "earth/service_forms.h"
#include "earth/tests/earth_files.h"
#include "runtime/le.h"
#include "runtime/units.h"
#include "services/fileopen.h"
#include "services/messages.h"
#include "tools/testkit/testkit.h"

namespace {

using namespace earth;
namespace et = earth_test;

// Fixture for the database routines, which take no arguments and work through shared blocks: a
// test fills XSECCM, VOLSCM, GRADCM or FILECM, calls the routine, then checks the blocks, the
// messages, or the bytes of TEST.DB through the independent decoder. SetUp of the base must run
// first, since it puts the blocks at their start state and opens the message output.
class DatabaseFile : public et::MessagesFolder {
protected:
    void SetUp() override {
        et::MessagesFolder::SetUp();
        // Starts as true so that an open which never sets the flag fails the assertion; a fatal
        // failure in SetUp also keeps the test body from running.
        bool failed = true;
        svc::DAOPEN(kDatabaseUnit, "TEST.DB", kRecordLength, true, false, failed);
        ASSERT_FALSE(failed);
    }

    // The helper writes out the run's buffers before it reads, so the bytes returned include
    // sections just written by WRITEX.
    std::string database() { return file("TEST.DB"); }
    // Changes the file on disk as another program would: the run's buffers
    // are written out first and forgotten after, as at the pause.
    void patch(std::size_t at, const std::string& bytes) {
        EXPECT_EQ(rt::flush_all(), rt::IOS_OK);
        // Opening for both input and output keeps the existing contents; output alone would
        // truncate the database to nothing before the patch.
        std::fstream f(folder_ + "/TEST.DB", std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(at));
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closed before the run's buffers are forgotten, so that the patched bytes are in the file
        // when a routine next reads it.
        f.close();
        EXPECT_EQ(rt::flush_and_forget(), rt::IOS_OK);
    }

    // A section of two existing points at the station, written as the input
    // pass writes it.
    static void write_section(float station) {
        XSECCM.station = station;
        XSECCM.existing_count = 2;
        XSECCM.existing_offsets[0] = -10.0f;
        XSECCM.existing_offsets[1] = 10.0f;
        // The elevation follows from the station, so sections can be told apart: station 200 gets
        // 2.0 at both offsets.
        XSECCM.existing_elevations[0] = station / 100.0f;
        XSECCM.existing_elevations[1] = station / 100.0f;
        XSECCM.finished_count = 0;
        // Needed for each section, because WRITEX clears the flag once the record is written.
        VOLSCM.existing_given = true;
        WRITEX();
    }
    static void write_road() {
        // Other tests count on these four stations in this order: from a fresh database they fill
        // records 3 to 6, so record n holds station 100 * (n - 2).
        for (float s : {100.0f, 200.0f, 300.0f, 400.0f}) write_section(s);
    }
};

// Low byte first, as the records store integers: 31 becomes 1F 00 and -1 becomes FF FF.
std::string i16_bytes(std::int16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
std::string f32_bytes(float v) {
    std::array<std::uint8_t, 4> b{};
    rt::le::put_f32(b, 0, v);
    return std::string(b.begin(), b.end());
}

TEST_F(DatabaseFile, SectionsGoToRecordsThreeOnwardAndSetTheRange) {
    write_road();
    EXPECT_EQ(FILECM.last_record, 6);
    EXPECT_EQ(FILECM.next_record, 7);
    EXPECT_FLOAT_EQ(VOLSCM.lowest_station, 100.0f);
    EXPECT_FLOAT_EQ(VOLSCM.highest_station, 400.0f);
    const auto file = database();
    // Records 1 and 2 take up room although only sections were written, so the first section
    // starts at byte 2 * 1856 = 3712.
    ASSERT_EQ(file.size(), 6 * et::kRecord);
    for (int n = 3; n <= 6; ++n) {
        const auto s = et::decode_section(et::record(file, n));
        EXPECT_FLOAT_EQ(s.station, 100.0f * static_cast<float>(n - 2));
        EXPECT_EQ(s.existing_count, 2);
        EXPECT_TRUE(s.existing_given);
        EXPECT_FALSE(s.finished_given);
    }
    EXPECT_FALSE(VOLSCM.existing_given);  // cleared once written
}

struct RangeCase {
    float begin, end;
    float station;   // where reading starts; 0: no section read
    int message;     // 0: none
};

// The allowance of 0.9 works outward only: 400.5 is accepted as an end but refused as a begin,
// because no section lies at or after it.
TEST_F(DatabaseFile, TheRangePositionsOnItsFirstSection) {
    write_road();
    // The range covers the sections whose stations lie from its begin to
    // its end, as they print; it may start or end between sections, but not
    // more than 0.9 beyond the database's.
    const std::vector<RangeCase> cases = {
        {99.5f, 400.0f, 100.0f, 0},    // 0.5 below the lowest station: the first section
        {98.5f, 400.0f, 0.0f, msg::kBeginOutside},    // 1.5 below: refused
        {200.8f, 400.0f, 300.0f, 0},   // between sections: the next one
        {250.0f, 400.0f, 300.0f, 0},
        {199.996f, 400.0f, 200.0f, 0}, // prints as 2+00.00
        {400.0f, 400.0f, 400.0f, 0},   // the highest station alone
        {100.0f, 100.0f, 100.0f, 0},   // the lowest alone
        {400.5f, 401.0f, 0.0f, msg::kBeginOutside},   // beyond the highest
        {100.0f, 400.5f, 100.0f, 0},
        {100.0f, 401.0f, 0.0f, msg::kEndOutside},   // more than 0.9 beyond the highest
        {99.0f, 99.5f, 0.0f, msg::kEndOutside},     // before the lowest
        {150.0f, 180.0f, 0.0f, msg::kEmptyRange},   // between two sections
        {200.01f, 299.99f, 0.0f, msg::kEmptyRange},
    };
    for (const auto& c : cases) {
        VOLSCM.error = false;
        // Cleared so that a station left by the case before cannot pass for one read in this case.
        XSECCM.station = 0.0f;
        // The message file is started afresh for each case; otherwise an earlier refusal would
        // still be found, and the check for no messages would fail.
        clear_messages();
        VOLSCM.begin_station = c.begin;
        VOLSCM.end_station = c.end;
        READX();
        EXPECT_EQ(VOLSCM.error, c.message != 0) << c.begin << " " << c.end;
        if (c.message) {
            EXPECT_TRUE(reported(c.message)) << c.begin << " " << c.end;
        } else {
            EXPECT_EQ(messages(), "") << c.begin << " " << c.end;
        }
        // In refused cases the station is not checked; only the error flag and the message count
        // there.
        if (c.station != 0.0f) {
            EXPECT_FLOAT_EQ(XSECCM.station, c.station) << c.begin;
        }
    }
}

// A range ends with the last section whose station does not lie beyond its
// end station: 3+50 takes in 3+00 and not 4+00, 4+00 the last section.
TEST_F(DatabaseFile, TheRangeEndsAtTheLastSectionNotBeyondItsEnd) {
    write_road();
    const std::vector<std::pair<float, std::vector<float>>> cases = {
        {350.0f, {100, 200, 300}}, {300.0f, {100, 200, 300}}, {300.004f, {100, 200, 300}},
        {400.0f, {100, 200, 300, 400}}, {400.5f, {100, 200, 300, 400}}, {100.0f, {100}},
    };
    for (const auto& [end, want] : cases) {
        VOLSCM.error = false;
        VOLSCM.begin_station = 100.0f;
        VOLSCM.end_station = end;
        READX();
        // READX has already brought in the first section, so it is recorded before the loop. The
        // loop must ask more_in_range before each NEXTX, since reading past the last section sets
        // the error flag. With an end of 350, it takes 200 and 300 and stops before 400.
        std::vector<float> read = {XSECCM.station};
        while (more_in_range()) {
            NEXTX();
            read.push_back(XSECCM.station);
        }
        // Exact comparison is sound here, as whole stations from 100 to 400 are held exactly in a
        // float.
        EXPECT_EQ(read, want) << end;
        EXPECT_FALSE(VOLSCM.error) << end;
    }
    EXPECT_EQ(messages(), "");
}

TEST_F(DatabaseFile, ReadingOnShiftsTheSectionsAndStopsAfterTheLast) {
    write_road();
    VOLSCM.horizontal_shift = 5.0f;
    VOLSCM.begin_station = 300.0f;
    VOLSCM.end_station = 400.0f;
    READX();
    ASSERT_FALSE(VOLSCM.error);
    EXPECT_FLOAT_EQ(XSECCM.station, 300.0f);
    // The shift is subtracted from the offsets on reading: -10 - 5 = -15 here, and 10 - 5 = 5 for
    // the second point of the next section.
    EXPECT_FLOAT_EQ(XSECCM.existing_offsets[0], -15.0f);
    EXPECT_TRUE(VOLSCM.existing_given);
    NEXTX();
    EXPECT_FLOAT_EQ(XSECCM.station, 400.0f);
    EXPECT_FLOAT_EQ(XSECCM.existing_offsets[1], 5.0f);
    // Nothing lies after station 400, so this call reports the end and leaves the section already
    // in memory as it was.
    NEXTX();
    EXPECT_TRUE(VOLSCM.error);
    EXPECT_TRUE(reported(msg::kEndOutside));
    EXPECT_FLOAT_EQ(XSECCM.station, 400.0f);
}

TEST_F(DatabaseFile, TheProfileModeRewritesEachRecordInPlace) {
    write_road();
    GRADCM.profile_open = true;
    VOLSCM.horizontal_shift = 5.0f;  // not applied in this mode
    VOLSCM.begin_station = 100.0f;
    VOLSCM.end_station = 400.0f;
    READX();
    // The record just read stays the next one to write, which is what lets WRITEX replace it
    // instead of adding a section.
    EXPECT_EQ(FILECM.next_record, 3);
    EXPECT_FLOAT_EQ(XSECCM.existing_offsets[0], -10.0f);
    GRADCM.grade_elevation = 12.5f;
    WRITEX();
    NEXTX();
    EXPECT_FLOAT_EQ(XSECCM.station, 200.0f);
    EXPECT_EQ(FILECM.next_record, 4);
    GRADCM.grade_elevation = 13.5f;
    WRITEX();
    const auto file = database();
    EXPECT_EQ(file.size(), 6 * et::kRecord);
    const auto first = et::decode_section(et::record(file, 3));
    const auto second = et::decode_section(et::record(file, 4));
    EXPECT_FLOAT_EQ(first.grade_elevation, 12.5f);
    EXPECT_FLOAT_EQ(second.grade_elevation, 13.5f);
    // Had the shift been applied on reading, rewriting would have stored -15 and moved the section
    // in the file.
    EXPECT_FLOAT_EQ(first.existing_offsets[0], -10.0f);
    EXPECT_TRUE(second.existing_given);
    EXPECT_EQ(FILECM.last_record, 6);
}

// Counts of a section record out of range: the record is refused, never
// taken into the section in memory.
TEST_F(DatabaseFile, ASectionRecordWithCountsOutOfRangeIsRefused) {
    // Byte offsets within the record and bad counts for them. The tables hold 100 points, 4 pairs
    // for each slope and 5 pairs for each ditch, so 101, 5 and 6 are each one too many.
    const std::vector<std::pair<std::size_t, std::int16_t>> faults = {
        {1832, 101}, {1834, -1}, {1836, 5}, {1842, 9}, {1844, 6}, {1846, -3},
    };
    write_road();
    for (auto [at, value] : faults) {
        patch(et::kRecord * 3 + at, i16_bytes(value));  // record 4, station 200
        VOLSCM.error = false;
        VOLSCM.begin_station = 100.0f;
        VOLSCM.end_station = 400.0f;
        READX();
        // The damage is in the second section, so READX must still succeed and only NEXTX meets
        // it.
        ASSERT_FALSE(VOLSCM.error);
        NEXTX();
        EXPECT_TRUE(VOLSCM.error) << at;
        EXPECT_TRUE(reported(msg::kDamagedRecord)) << at;
        EXPECT_FLOAT_EQ(XSECCM.station, 100.0f) << at;
        // Puts back 0, not the former value: after the first fault the existing count of this
        // record stays 0 instead of 2.
        patch(et::kRecord * 3 + at, i16_bytes(0));
    }
}

TEST_F(DatabaseFile, AHeaderThatFailsItsChecksIsNotTaken) {
    write_road();
    ENDER();
    ASSERT_TRUE(database_is_sound(kDatabaseUnit));
    const std::vector<std::pair<std::size_t, std::string>> faults = {
        {240, i16_bytes(31)},        // 31 station equations
        {240, i16_bytes(-1)},
        {262, i16_bytes(7)},         // last section beyond the file
        {262, i16_bytes(2)},         // the profile record is no section
        {262, i16_bytes(-5)},
        {273, f32_bytes(0.0f)},      // a unit factor of 0
        {285, f32_bytes(-27.0f)},
        {295, f32_bytes(0.0f)},      // shrink
        {299, f32_bytes(-1.0f)},     // swell
    };
    for (const auto& [at, bytes] : faults) {
        // The sound bytes are kept and restored in each round, so every fault is tried alone on an
        // otherwise good header.
        const std::string saved = database().substr(at, bytes.size());
        patch(at, bytes);
        EXPECT_FALSE(database_is_sound(kDatabaseUnit)) << at;
        VOLSCM.error = false;
        BEGER();
        EXPECT_TRUE(VOLSCM.error) << at;
        EXPECT_TRUE(reported(msg::kNotADatabase)) << at;
        // write_road had brought this to 6; a refused header must not leave a usable section count
        // behind.
        EXPECT_EQ(FILECM.last_record, 0) << at;
        patch(at, saved);
    }
    EXPECT_TRUE(database_is_sound(kDatabaseUnit));
}

TEST_F(DatabaseFile, AnEmptyFileHasNoHeader) { EXPECT_FALSE(database_is_sound(kDatabaseUnit)); }

TEST_F(DatabaseFile, TheHeaderIsReadFieldByField) {
    // The sections must exist first: the header below names record 6 as the last, and a number
    // beyond the file would be refused.
    write_road();
    std::string header(et::kRecord, '\0');
    header.replace(0, 4, f32_bytes(1000.0f));
    header.replace(120, 4, f32_bytes(50.0f));
    header.replace(240, 2, i16_bytes(1));
    header.replace(242, 4, f32_bytes(100.0f));
    header.replace(246, 4, f32_bytes(400.0f));
    header.replace(250, 4, f32_bytes(1.5f));
    header.replace(254, 4, f32_bytes(-2.5f));
    header[258] = '\xFF';
    header.replace(262, 2, i16_bytes(6));
    // Two names of 2 bytes and one of 5, padded with blanks, fill bytes 264 to 272; the factors
    // therefore begin at the odd offset 273, with no alignment.
    header.replace(264, 9, "m m m-km ");
    for (int i = 0; i < 4; ++i) header.replace(273 + 4 * i, 4, f32_bytes(i == 3 ? 1000.0f : 1.0f));
    header[291] = '\xFF';
    header.replace(295, 4, f32_bytes(0.9f));
    header.replace(299, 4, f32_bytes(1.25f));
    header[303] = '\xFF';
    header[307] = '\xFF';
    patch(0, header);
    // Cleared so that the 6 expected below can come only from the header.
    FILECM.last_record = 0;
    BEGER();
    EXPECT_EQ(EQNSCM.count, 1);
    EXPECT_FLOAT_EQ(EQNSCM.ahead[0], 1000.0f);
    EXPECT_FLOAT_EQ(EQNSCM.back_minus_ahead[0], 50.0f);
    EXPECT_FLOAT_EQ(VOLSCM.lowest_station, 100.0f);
    EXPECT_FLOAT_EQ(VOLSCM.highest_station, 400.0f);
    EXPECT_FLOAT_EQ(VOLSCM.vertical_shift, 1.5f);
    EXPECT_FLOAT_EQ(VOLSCM.horizontal_shift, -2.5f);
    // This is the stored flag from byte 258, not a sign that BEGER failed.
    EXPECT_TRUE(VOLSCM.error);
    EXPECT_EQ(FILECM.last_record, 6);
    EXPECT_EQ(UNAMCM.length, "m ");
    EXPECT_EQ(UNAMCM.volume, "m ");
    EXPECT_EQ(UNAMCM.haul, "m-km ");
    EXPECT_FLOAT_EQ(UFACCM.factors[3], 1000.0f);
    EXPECT_TRUE(FILECM.page_per_report);
    EXPECT_FLOAT_EQ(VOLSCM.shrink, 0.9f);
    EXPECT_FLOAT_EQ(VOLSCM.swell, 1.25f);
    EXPECT_TRUE(GRADCM.defined);
    EXPECT_TRUE(FILECM.detail_report);
}

// Record numbers are 16-bit: record 32767 is the last a section can take.
TEST_F(DatabaseFile, ADatabaseWithEveryRecordNumberUsedRefusesMoreSections) {
    // Jumps straight to the last record number instead of writing the 32765 sections that would
    // lead there.
    FILECM.next_record = kHighestRecord;
    write_section(100.0f);
    EXPECT_FALSE(VOLSCM.error);
    EXPECT_EQ(FILECM.last_record, kHighestRecord);
    write_section(200.0f);
    EXPECT_TRUE(VOLSCM.error);
    EXPECT_TRUE(reported(msg::kDatabaseFull));
    EXPECT_EQ(FILECM.last_record, kHighestRecord);
    // The refused section must leave no trace in the range, yet its given flag is cleared as if it
    // had been written.
    EXPECT_FLOAT_EQ(VOLSCM.highest_station, 100.0f);
    EXPECT_FALSE(VOLSCM.existing_given);
    // The size is taken from the disk directly, so buffered records have to be written out first.
    EXPECT_EQ(rt::flush_all(), rt::IOS_OK);
    EXPECT_EQ(std::filesystem::file_size(folder_ + "/TEST.DB"), static_cast<std::uintmax_t>(kHighestRecord) * et::kRecord);
}

class ProfileRecord : public DatabaseFile {
protected:
    // Builds the scratch file that ENDER turns into record 2: one write of four grade values, then
    // one write of three values for each point. Point i is (10 * i, 100 + i, 2), so a value read
    // back tells which point it came from.
    void write_profile(int triples) {
        bool failed = true;
        svc::BFOPEN(kScratchUnit, "SCRATCH.TMP", 0, true, false, failed);
        ASSERT_FALSE(failed);
        auto put = [](std::initializer_list<float> values) {
            rt::le::Writer w;
            for (float v : values) w.f32(v);
            EXPECT_EQ(rt::write_binary(kScratchUnit, w.bytes()), rt::IOS_OK);
        };
        put({0.0f, 100.0f, 5000.0f, 110.0f});
        for (int i = 1; i <= triples; ++i) put({10.0f * static_cast<float>(i), 100.0f + static_cast<float>(i), 2.0f});
        // Set before ENDER, which writes the profile record only when a grade was given in this
        // pass.
        GRADCM.defined_this_pass = true;
        GRADCM.defined = true;
        ENDER();
    }
};

TEST_F(ProfileRecord, HoldsTheGradeAndUpToOneHundredThirtyTwoPoints) {
    write_profile(132);
    EXPECT_FALSE(reported(msg::kProfileFull));
    const auto d = et::decode_database(database());
    // The values number 4 + 132 * 3 = 400, and the stored count is one more than that.
    EXPECT_EQ(d.profile_count, 401);
    EXPECT_FLOAT_EQ(d.profile[0], 0.0f);
    EXPECT_FLOAT_EQ(d.profile[2], 5000.0f);
    EXPECT_FLOAT_EQ(d.profile[3], 110.0f);
    EXPECT_FLOAT_EQ(d.profile[4], 10.0f);
    EXPECT_FLOAT_EQ(d.profile[5], 101.0f);
    EXPECT_FLOAT_EQ(d.profile[6], 2.0f);
    // Point i starts at index 4 + 3 * (i - 1), so point 132 takes 397 to 399 and fills the last
    // places.
    EXPECT_FLOAT_EQ(d.profile[397], 1320.0f);
    EXPECT_FLOAT_EQ(d.profile[398], 232.0f);
    EXPECT_TRUE(d.header.grade_defined);
}

TEST_F(ProfileRecord, LeavesOutPointsBeyondItsRoom) {
    write_profile(134);
    EXPECT_TRUE(reported(msg::kProfileFull));
    // Two points, 133 and 134, find no room, but the message comes once, not once for each.
    EXPECT_EQ(et::count_of(messages(), " " + std::to_string(msg::kProfileFull) + " from program"), 1);
    const auto d = et::decode_database(database());
    EXPECT_EQ(d.profile_count, 401);
    EXPECT_FLOAT_EQ(d.profile[397], 1320.0f);
}

TEST_F(ProfileRecord, IsNotWrittenWithoutAGradeInThisPass) {
    write_road();
    ENDER();
    const auto file = database();
    const auto d = et::decode_database(file);
    EXPECT_EQ(d.profile_count, 0);  // record 2 stays filler
    // The header is still written when the profile is not.
    EXPECT_EQ(d.header.last_record, 6);
    EXPECT_EQ(d.header.reserved, 0);
}

}  // namespace
