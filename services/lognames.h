// Logical names: the logical-name file "EVIRON" (lines name=value) maps the
// names a program uses for its files to real file names. A program carries
// one of two forms of the table, chosen at start-up before any file is
// opened (select_name_form):
//   long form  (CONTOUR, DIGIT, EARTH, RELBOW, TANOR): names and values of
//              40 characters; an existing file of the looked-up name wins;
//   short form (PALVIK, which never loads the table): names of 16 and
//              values of 32 characters, no existence test.
// Every opening routine of the program translates through the chosen form.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace svc {

enum class NameForm { Long, Short };

constexpr int kMaxLogicalNames = 40;
constexpr const char* kLogicalNameFile = "EVIRON";

// The logical-name table, one per program, for the whole run.
struct ENVTCM {
    bool loaded = false;              // false until EVLOAD has read the whole file
    std::int16_t count = 0;           // entries in use, 0 to 40
    NameForm form = NameForm::Long;   // set by select_name_form
    // Entries in file order, blank-padded to the form's widths.
    std::array<std::string, kMaxLogicalNames> names = blank_entries(40);
    std::array<std::string, kMaxLogicalNames> values = blank_entries(40);

    static std::array<std::string, kMaxLogicalNames> blank_entries(std::size_t width) {
        std::array<std::string, kMaxLogicalNames> a;
        a.fill(std::string(width, ' '));
        return a;
    }
};
extern struct ENVTCM ENVTCM;

// Widths of names and values in the form in use (40/40 or 16/32).
std::size_t name_width();
std::size_t value_width();

// Chooses the program's form of the table and empties it (unloaded). Called
// once at start-up, before EVLOAD or any open; the long form is the default.
void select_name_form(NameForm form);

// Loads the table from "EVIRON" on the given unit (the file itself is opened
// without translation). A missing file, or more than 40 lines holding "=",
// ends the run with "***ERROR*** could not open environemt file" or
// "***ERROR*** environment exhausted". A value longer than its field is
// never cut: its entry is left out, and a warning on the screen shows the
// line.
void EVLOAD(std::int16_t unit);

// Translates a name: leading blanks removed, upper-cased (cut to 16
// characters in the short form); in the long form an existing file of that
// name wins; else the value of the first entry with exactly that name; else
// the name itself. The result keeps the caller's length (an empty result
// takes the 40 characters of a translated name).
void LOGTRN(std::string_view name, std::string& result);

}  // namespace svc
