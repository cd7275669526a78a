/*
 * Stores the variables a user defines and runs command files with their values put in. PALDF
 * appends each definition to a direct-access file, which it makes when none is open. PALXQ copies
 * its source to a scratch file through substitute_line, which asks PALGD for the text of each name
 * in brackets, and moves input to the copy only once the whole source is copied. DEFNCM, shared by
 * these routines, holds the definitions file's unit and record count. Variables must be defined
 * before the copy is made, and a finished copy uses them up.
 */
#include "palvik/exec/cmdfiles.h"

#include <algorithm>
#include <string>

#include "palvik/core/blocks.h"
#include "palvik/core/chars.h"
#include "palvik/core/conversions.h"
#include "palvik/core/fileserv.h"
#include "palvik/core/reports.h"
#include "palvik/core/trace.h"
#include "palvik/exec/devices.h"
#include "palvik/exec/reader.h"
#include "runtime/checked.h"
#include "runtime/fields.h"
#include "runtime/fixtext.h"
#include "runtime/le.h"
#include "runtime/units.h"

namespace palvik {

struct DEFNCM DEFNCM;
struct XEQCM XEQCM;

namespace {

// Width of a command line. A record of the copy is one wider, for its leading blank.
constexpr int kColumns = 80;


// A definitions-file record.
struct DefinitionRecord {
    // PALDF adds the 8 and PALGD takes it off again: a definition of 5 characters is stored as 13.
    std::int16_t length_word = 8;  // the definition's length plus 8
    VariableName name{};
    Definition text{};
};
// One list serves both encoding and decoding, so the order here is the record's layout; the
// numbers are byte offsets.
constexpr auto definition_fields = [](auto& io, auto& r) {
    io.i16(r.length_word);             // 0
    for (auto& c : r.name) io.i16(c);  // 2
    for (auto& c : r.text) io.i16(c);  // 14
};

// Type 1 lets a token start with a capital only, the other types with any letter; digits may
// follow but not lead.
bool token_start(std::int16_t ITYPE, std::int16_t c) { return ITYPE == 1 ? is_capital(c) : is_letter(c); }
bool token_part(std::int16_t ITYPE, std::int16_t c) { return token_start(ITYPE, c) || is_digit(c); }

// Deletes the definitions file; its definitions are used up.
void delete_definitions() {
    std::int16_t ier = 0;
    PALVC(6, DEFNCM.name, 8, DEFNCM.unit, 0, ier);
    // A negative unit means no definitions file: PALGD then reports that nothing is defined, and
    // PALDF makes a new file. The count must go back to 0 with it so that the new file starts at
    // record 1.
    DEFNCM.unit = -1;
    DEFNCM.count = 0;
}

// "...FILE "name" <ending>" in the layout of the missing-file message.
void file_message(std::span<const std::int16_t> name8, std::string_view ending) {
    std::vector<std::int16_t> text(XEQCM.missing_file.begin(), XEQCM.missing_file.begin() + 9);
    text.insert(text.end(), name8.begin(), name8.end());
    text.push_back(CHARCM(kChDQuote));
    for (char c : ending) text.push_back(rt::fixtext::word1(c));
    // The 9 opening words, 8 of the name, the quote and " DOES NOT EXIST" (15) make exactly 33. "
    // CAN NOT BE CREATED" (19) makes 37, which 33A1 would split over two lines, hence the wider
    // layout.
    rt::checked::write_formatted(LINECM.MOUT, text.size() <= 33 ? "(' ',33A1)" : "(' ',80A1)", {rt::Item::words(text)});
}

// The 8 characters of a packed name as A1 words.
std::array<std::int16_t, 8> name_characters(const std::array<std::int16_t, 4>& packed_name) {
    std::array<std::int16_t, 8> a1{};
    UNPAC(packed_name, 1, 4, a1, 1);
    return a1;
}

// The name of the file whose read failed last, as 8 A1 words, blank-padded.
std::array<std::int16_t, 8> failed_file_name() {
    const std::string& name = rt::last_failure().file;
    std::array<std::int16_t, 8> a1;
    a1.fill(blank());
    for (std::size_t i = 0; i < name.size() && i < a1.size(); ++i) a1[i] = rt::fixtext::word1(name[i]);
    return a1;
}

// Puts a blank before the columns, so text from column 1 stands in column 2 of the copy;
// first_typed_column allows for this.
void write_copy_line(std::int16_t unit, std::span<const std::int16_t> columns) {
    std::vector<std::int16_t> record(1, blank());
    record.insert(record.end(), columns.begin(), columns.end());
    rt::checked::write_formatted(unit, "(81A1)", {rt::Item::words(record)});
}

}  // namespace

// Finds the next token of A up to column N2. A negative N1 starts the search at column -N1 itself;
// otherwise the word at N1 is skipped first. LEN is the room on entry and the token's length on
// return, 0 when there is none. N1 returns the last column taken: "DEFINE AB12=7" with N1=1 passes
// the blank in column 7 and gives AB12, LEN=4, N1=11.
void PALAP(std::int16_t ITYPE, std::span<const std::int16_t> A, std::int16_t& N1, std::int16_t N2,
           std::span<std::int16_t> IARAY, std::int16_t& LEN) {
    trace("(' -PALAP ENTRY- N1=',I3,', N2=',I3)", {N1, N2});
    // Bounded by both the caller's LEN and the array, so a long token is cut and N1 stops at the
    // last character kept.
    const int capacity = std::min<int>(LEN, static_cast<int>(IARAY.size()));
    std::fill(IARAY.begin(), IARAY.end(), blank());
    const int last = std::min<int>(N2, static_cast<int>(A.size()));
    auto at = [&](int col) { return A[static_cast<std::size_t>(col - 1)]; };

    int col = 0;
    if (N1 < 0) {
        col = -N1;
    } else {
        // The token starts after the first blank at or after column N1.
        col = std::max<int>(N1, 1);
        while (col <= last && at(col) != blank()) ++col;
    }
    while (col <= last && !token_start(ITYPE, at(col))) ++col;

    LEN = 0;
    if (col < 1 || col > last) {
        // No token: the whole range counts as used.
        N1 = N2;
    } else {
        int end = col;
        for (; end <= last && LEN < capacity && token_part(ITYPE, at(end)); ++end) {
            std::int16_t c = at(end);
            // Only type 3 turns small letters into capitals; types 1 and 2 keep the case as typed.
            if (ITYPE == 3 && is_small_letter(c)) c = static_cast<std::int16_t>(c - CHARCM(kChShift));
            IARAY[static_cast<std::size_t>(LEN++)] = c;
        }
        N1 = static_cast<std::int16_t>(end - 1);
    }
    trace("(' -PALAP EXIT- N1=',I3,', LEN=',I3,', IARAY=',10A1)",
          {N1, LEN, rt::Item::words(IARAY.first(static_cast<std::size_t>(capacity)))});
}

// Reads the records from 1 upwards and stops at the first whose whole blank-padded name matches,
// so of two definitions of one name the earlier is used, and case matters. LNDF stays 0 on
// failure, after a message, which makes substitute_line give up. LNVR serves the message and the
// trace, not the comparison.
void PALGD(const VariableName& IVAR, std::int16_t LNVR, Definition& IDEF, std::int16_t& LNDF) {
    trace("(' =PALGD ENTRY= LNVR=',I2,', IVAR=',6A1)", {LNVR, rt::Item::words(IVAR)});
    LNDF = 0;
    IDEF.fill(blank());
    std::int16_t first_word = 0;
    auto done = [&] {
        trace("(' =PALGD EXIT= LNDF=',I3,', IDEF=',40A1,/'             NCPDR=',I3,',IWORK=',6A1)",
              {LNDF, rt::Item::words(IDEF), first_word, rt::Item::words(XEQCM.last_name)});
    };
    if (DEFNCM.unit < 0) {
        PALER(1);
        rt::checked::write_formatted(LINECM.MOUT, "(2X,'VARIABLES NOT YET DEFINED')", {});
        return done();
    }
    std::array<std::uint8_t, kDefinitionRecordBytes> record{};
    for (int r = 1; r <= DEFNCM.count; ++r) {
        rt::checked::read_direct(DEFNCM.unit, r, record);  // records 1 to count were written
        DefinitionRecord d;
        rt::le::decode(record, definition_fields, d);
        first_word = d.length_word;
        XEQCM.last_name = d.name;
        if (!std::equal(IVAR.begin(), IVAR.end(), XEQCM.last_name.begin())) continue;
        XEQCM.definition = d.text;
        IDEF = XEQCM.definition;
        // A stored 13 gives 5 characters; the clamp keeps the length within the 40 words of IDEF,
        // since callers copy that many.
        LNDF = static_cast<std::int16_t>(std::clamp(first_word - 8, 0, kDefinitionCharacters));
        return done();
    }
    // Two blanks, then at most 20 characters: the name in double quotes
    // and " IS UNDEFINED".
    PALER(1);
    std::vector<std::int16_t> text(1, CHARCM(kChDQuote));
    text.insert(text.end(), IVAR.begin(), IVAR.begin() + std::clamp<int>(LNVR, 0, kNameCharacters));
    text.insert(text.end(), XEQCM.undefined_name.begin(), XEQCM.undefined_name.end());
    text.resize(std::min<std::size_t>(text.size(), 20));
    rt::checked::write_formatted(LINECM.MOUT, "(2X,20A1)", {rt::Item::words(text)});
    done();
}

// Takes a name and its text from the current line and appends them as one record. The checks come
// before the file is made, so a refused line neither creates a file nor changes the count.
void PALDF() {
    auto& L = LINECM;
    trace("(' =PALDF ENTRY= NCOL=',I3,', LCOL=',I3)", {L.NCOL, L.LCOL});
    auto done = [] { trace("(' =PALDF EXIT=')"); };

    VariableName name{};
    // Negative, so that PALAP looks from column NCOL itself instead of skipping to the next blank.
    std::int16_t n1 = static_cast<std::int16_t>(-L.NCOL), length = kNameCharacters;
    PALAP(2, L.LINE, n1, L.LCOL, name, length);
    if (length == 0) {
        PALER(1);
        rt::checked::write_formatted(L.MOUT, "(2X,'NO VARIABLE FOUND IN THIS RECORD')", {});
        return done();
    }
    // Past the rest of the name (what sticks to it is ignored), then past
    // the blanks and "=" signs: the definition starts there.
    int col = n1;
    while (col <= L.LCOL && L.line(col) != blank() && L.line(col) != CHARCM(kChEquals)) ++col;
    while (col <= L.LCOL && (L.line(col) == blank() || L.line(col) == CHARCM(kChEquals))) ++col;
    if (col > L.LCOL) {
        PALER(0);
        std::vector<std::int16_t> text(1, CHARCM(kChDQuote));
        text.insert(text.end(), name.begin(), name.begin() + length);
        text.insert(text.end(), XEQCM.undefined_name.begin(), XEQCM.undefined_name.end());
        rt::checked::write_formatted(L.MOUT, "(2X,21A1)", {rt::Item::words(text)});
        return done();
    }
    // Everything to LCOL belongs to the definition, blanks inside it too: text in columns 13 to 17
    // gives 5.
    const int defined = L.LCOL - col + 1;
    if (defined > kDefinitionCharacters) {
        PALER(0);
        rt::checked::write_formatted(L.MOUT, "(2X,'DEFINITION EXCEEDS 40 CHAR')", {});
        return done();
    }
    if (DEFNCM.unit < 0) {
        std::int16_t ier = 0, unit = -1;
        // Removes a file of this name left from before. Its result is not needed, as the creation
        // that follows sets ier again.
        PALVC(6, DEFNCM.name, 8, unit, 0, ier);
        PALVC(3, DEFNCM.name, 8, unit, kDefinitionRecordBytes, ier);
        if (ier != 0) {
            // Nothing can be stored: said so, and the command ends.
            PALER(1);
            file_message(name_characters(DEFNCM.name), " CAN NOT BE CREATED");
            return done();
        }
        DEFNCM.unit = unit;
        DEFNCM.count = 0;
    }
    DefinitionRecord d;
    d.length_word = static_cast<std::int16_t>(defined + 8);
    d.name = name;
    for (int i = 0; i < kDefinitionCharacters; ++i) d.text[i] = i < defined ? L.line(col + i) : blank();
    const std::vector<std::uint8_t> record = rt::le::encode(definition_fields, d);
    // The count goes up only after a successful write, because PALGD reads every record from 1 to
    // the count.
    if (rt::write_direct(DEFNCM.unit, DEFNCM.count + 1, record) == rt::IOS_OK) {
        ++DEFNCM.count;
    } else {
        PALER(1);
        file_message(name_characters(DEFNCM.name), " CAN NOT BE WRITTEN");
    }
    done();
}

// Appends to lines the one or more output lines that source becomes. On false, lines may already
// hold some of them, so the caller must discard the lot. A definition's text is copied as it
// stands: brackets inside it are not looked up.
bool substitute_line(std::span<const std::int16_t> source, const VariableLookup& lookup,
                     std::vector<std::vector<std::int16_t>>& lines) {
    const int width = std::min<int>(kColumns, static_cast<int>(source.size()));
    // Trailing blanks are dropped but one column is kept, so a blank line is still copied as a
    // line.
    int last = width;
    while (last > 1 && source[static_cast<std::size_t>(last - 1)] == blank()) --last;
    auto src = [&](int col) { return source[static_cast<std::size_t>(col - 1)]; };

    std::vector<std::int16_t> out(kColumns, blank());
    int p = 1;  // next output column
    auto emit = [&](int columns) { lines.emplace_back(out.begin(), out.begin() + columns); };
    // Column 80 is filled: the line is broken at its last blank, and what
    // follows that blank (with it) begins the next line. A line with no
    // blank in columns 2 to 80 is broken after column 79, so that no
    // character is lost to the leading blank of the copy.
    auto break_line = [&] {
        // With the last blank in column 75, columns 1 to 75 are written, columns 75 to 80 become
        // columns 1 to 6 of the next line, and p is 7. With no blank, column 80 alone moves to
        // column 2, behind a blank, and p is again 2 past nothing else.
        int b = kColumns;
        while (b >= 2 && out[static_cast<std::size_t>(b - 1)] != blank()) --b;
        if (b < 2) b = kColumns;
        int cut = b == kColumns && out[kColumns - 1] != blank() ? kColumns - 1 : b;
        emit(cut);
        std::vector<std::int16_t> next(kColumns, blank());
        int from = cut == b ? b : cut + 1;
        std::copy(out.begin() + (from - 1), out.end(), next.begin());
        out = std::move(next);
        p = kColumns - from + 2;
    };

    for (int i = 1; i <= last; ++i) {
        if (src(i) != CHARCM(kChLBracket)) {
            out[static_cast<std::size_t>(p - 1)] = src(i);
            if (++p == kColumns + 1) break_line();
            continue;
        }
        int close = i + 1;
        while (close <= last && src(close) != CHARCM(kChRBracket)) ++close;
        // Without a "]" the field runs to the end of the line, and all of it is used up.
        const int field_end = close <= last ? close - 1 : last;
        VariableName name{};
        std::int16_t n1 = static_cast<std::int16_t>(-(i + 1)), length = kNameCharacters;
        // Looks from just after the "[". Anything in the brackets beyond the name is dropped; "[]"
        // gives a blank name, which PALDF never stores, so the lookup fails.
        PALAP(2, source, n1, static_cast<std::int16_t>(field_end), name, length);
        Definition text{};
        const std::int16_t n = lookup(name, length, text);
        if (n <= 0) return false;
        // A definition is never split. At p=70 with 12 characters, 82 exceeds 80: columns 1 to 69
        // are written, the text starts in column 2 of a new line and p becomes 14. At p=68 it fits
        // in columns 68 to 79, leaving p=80, still a valid column.
        if (p + n > kColumns) {
            emit(p - 1);
            out.assign(kColumns, blank());
            std::copy(text.begin(), text.begin() + n, out.begin() + 1);
            p = n + 2;
        } else {
            std::copy(text.begin(), text.begin() + n, out.begin() + (p - 1));
            p += n;
        }
        i = close <= last ? close : last;  // on after the "]", or past the rest of the line
    }
    emit(p - 1);
    return true;
}

// Chooses the source, makes the scratch file, copies every line with its variables replaced, then
// switches the input unit. A failure before the switch leaves the input units as they were.
void PALXQ() {
    auto& L = LINECM;
    trace("(' +PALXQ ENTRY+ ICHAN=',I3,', INDEV=',I3,' RDAT2=',I3,' LSTCL=',I3)",
          {L.previous_input, L.input_unit, static_cast<int>(DATACM.rdata(2)), L.LCOL});
    auto done = [&] { trace("(' +PALXQ EXIT+ ICHAN=',I3,', INDEV=',I3)", {L.previous_input, L.input_unit}); };

    std::int16_t R = L.input_unit;  // where the reader returns when the copy ends
    std::int16_t source = -1;
    bool opened_by_name = false;
    std::int16_t ier = 0;

    if (DATACM.ND < 2) {
        if (L.input_unit == L.keyboard) {
            PALER(1);
            rt::checked::write_formatted(UNITCM.NERMS, "(' ...FILE NAME MISSING')", {});
            return done();
        }
        // The rest of the current command file is run; when the copy ends,
        // input returns where this file would have returned.
        source = L.input_unit;
        R = L.previous_input;
    } else {
        int col = std::max(1, static_cast<int>(DATACM.rdata(2) - 1));
        while (col <= L.LCOL && !is_quote(L.line(col))) ++col;
        int close = col + 1;
        while (close <= L.LCOL && !is_quote(L.line(close))) ++close;
        // Both quotes must be on the line with at least one character between them.
        if (col > L.LCOL || close > L.LCOL || close == col + 1) return done();
        if (!file_name_fits(col + 1, close - col - 1)) return done();  // never a file of another name
        std::array<std::int16_t, 8> chars;
        chars.fill(blank());
        for (int i = 0; i < 8 && col + 1 + i < close; ++i) chars[static_cast<std::size_t>(i)] = L.line(col + 1 + i);
        std::array<std::int16_t, 4> name{};
        PACK(chars, 1, 8, name, 1);

        // Only one return unit is kept, so a named file is taken only while that unit is the
        // keyboard. The definitions go here, whereas a file that is missing or cannot be opened
        // leaves them for another try.
        if (L.previous_input != L.keyboard) {
            PALER(1);
            rt::checked::write_formatted(L.MOUT, "(2X,'TOO MANY NESTED INPUT FILES')", {});
            delete_definitions();
            return done();
        }
        PALVC(2, name, 8, source, 0, ier);
        if (ier == kNotFound) {
            PALER(1);
            file_message(chars, " DOES NOT EXIST");
            return done();
        }
        if (ier != 0) {
            PALER(1);
            file_message(chars, " CAN NOT BE OPENED");
            return done();
        }
        // Marks the source as opened here. On failure only such a source is closed; a command file
        // already running is still the input unit and must stay open.
        opened_by_name = true;
        note_input(source);
    }

    std::int16_t S = -1;
    // The previous copy is deleted first; only the creation's result counts. copy_made then lets
    // delete_execute_copy remove the new one later.
    PALVC(6, XEQCM.scratch_name, 8, S, 0, ier);
    PALVC(3, XEQCM.scratch_name, 8, S, 0, ier);
    if (ier == 0) XEQCM.copy_made = true;
    if (ier != 0) {
        PALER(1);
        file_message(name_characters(XEQCM.scratch_name), " CAN NOT BE CREATED");
        if (opened_by_name) PALVC(4, {}, 0, source, 0, ier);
        return done();
    }

    // Turns PALGD's length argument into a return value; 0 means undefined, and PALGD has by then
    // written the message.
    VariableLookup lookup = [](const VariableName& name, std::int16_t length, Definition& text) {
        std::int16_t n = 0;
        PALGD(name, length, text, n);
        return n;
    };
    std::array<std::int16_t, kColumns> line;
    std::vector<std::vector<std::int16_t>> copied;
    // A copy that ends as its source ends stops at the end of the file
    // alone: when the source cannot be read, its copy, cut short, is not run.
    auto abandon = [&] {
        // Closes the copy but leaves the file, which delete_execute_copy can still remove since
        // copy_made stays set.
        PALVC(4, {}, 0, S, 0, ier);
        if (opened_by_name) PALVC(4, {}, 0, source, 0, ier);
        delete_definitions();
        done();
    };
    for (;;) {
        line.fill(blank());
        std::string read;
        int status = rt::read_line(source, read);
        if (status == rt::IOS_END) break;
        if (status != rt::IOS_OK) {
            PALER(1);
            file_message(failed_file_name(), " CAN NOT BE READ");
            return abandon();
        }
        // A line longer than a command line is not cut: nothing is run.
        if (refused_when_too_long(read)) return abandon();
        for (std::size_t i = 0; i < read.size() && i < line.size(); ++i) line[i] = rt::fixtext::word1(read[i]);
        // substitute_line only appends, so lines of the previous record would otherwise be written
        // twice.
        copied.clear();
        if (!substitute_line(line, lookup, copied)) return abandon();  // a name without a definition: nothing is run
        for (const auto& columns : copied) write_copy_line(S, columns);
    }
    // Keeps the source's name before its unit is closed, for command_file_name to give in place of
    // the scratch name.
    rt::fixtext::pack2(rt::unit_name(source), XEQCM.copy_source);
    L.previous_input = R;
    L.input_unit = S;
    if (rt::rewind(S) != rt::IOS_OK) rt::io_failure("written");  // the copy is written out here
    // Closed in both forms: all of it is in the copy, and input returns to R, not to this unit.
    PALVC(4, {}, 0, source, 0, ier);
    delete_definitions();
    done();
}

// Returns true only if an open file held at least one definition; an open file without any is
// closed too, but gives false.
bool forget_definitions_file() {
    if (DEFNCM.unit < 0) return false;
    const bool held = DEFNCM.count > 0;
    // The file stays as it is; its unit is closed and freed, and the next
    // define makes the file anew.
    std::int16_t ier = 0;
    PALVC(4, {}, 0, DEFNCM.unit, 0, ier);
    DEFNCM.unit = -1;
    DEFNCM.count = 0;
    return held;
}

// Gives 2 while the copy is being read, because of the blank write_copy_line puts first, and 1 for
// the keyboard or any other file.
int first_typed_column() {
    const auto& L = LINECM;
    if (L.input_unit == L.keyboard) return 1;
    return rt::unit_name(L.input_unit) == rt::fixtext::unpack2(XEQCM.scratch_name, 8) ? 2 : 1;
}

void delete_execute_copy() {
    // Without a copy made, a file that happens to have the scratch name is left alone here.
    if (!XEQCM.copy_made) return;
    std::int16_t unit = -1, ier = 0;
    PALVC(6, XEQCM.scratch_name, 8, unit, 0, ier);
    XEQCM.copy_made = false;
}

std::string command_file_name(std::int16_t UNIT) {
    const std::string name = rt::unit_name(UNIT);
    const std::string scratch = rt::fixtext::unpack2(XEQCM.scratch_name, 8);
    if (name != scratch) return name;
    // For the copy, the name PALXQ kept of its source is given; it is packed two characters a
    // word, hence twice the size.
    return std::string(rt::fixtext::trim(rt::fixtext::unpack2(XEQCM.copy_source, 2 * XEQCM.copy_source.size())));
}

}  // namespace palvik
