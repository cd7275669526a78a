// The file service: the one way PALVIK opens, creates, closes and deletes
// its files by name. Units 7 to 20 are handed out from a unit table. PALVC
// is the entry the rest of PALVIK calls (result 0 for done); DSKOC does the
// work (result 1 for done); FREEU, DELET, ICHRV and RENAME lie beneath them.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace palvik {

constexpr std::int16_t kFirstFileUnit = 7;
constexpr std::int16_t kLastFileUnit = 20;
constexpr std::int16_t kDeleteUnit = 21;  // outside the table: deletes a file that is not open

// The unit table: entry u for unit u (1 to 20); -1 free, 0 in use. Units 1
// to 6 are reserved (printer 1, keyboard 5, screen 6).
struct UTABCM {
    std::array<std::int16_t, 20> entries = load_values();

    std::int16_t& operator()(int unit) { return entries[unit - 1]; }

    static std::array<std::int16_t, 20> load_values() {
        std::array<std::int16_t, 20> e{};
        for (int u = 1; u <= 20; ++u) e[u - 1] = u <= 6 ? 0 : -1;
        return e;
    }
};
extern struct UTABCM UTABCM;

// DSKOC result codes.
enum DskocCode : std::int16_t {
    kDone = 1, kNameTooLong = 2, kNoName = 3, kNotFound = 4, kExists = 5, kNoFreeUnit = 6,
    kOpenFailed = 7, kCloseReserved = 9, kCloseNotHeld = 10,
};

// A name packed two characters a word and ended by NUL bytes (11 words).
std::vector<std::int16_t> packed_name(std::string_view name);

// ISWOP 1 open existing, 2 and 7 open existing formatted, 3 create, 4 close
// JFILE, 5 close all 7 to 20, 6 delete the named file (JFILE its unit or
// -1). LREC: 0 sequential, > 0 direct access with that record length, < 0
// unformatted sequential. IER out: 0 done, else the DSKOC code.
void PALVC(std::int16_t ISWOP, std::span<const std::int16_t> NAMJF, std::int16_t NCHAR, std::int16_t& JFILE,
           std::int16_t LREC, std::int16_t& IER);

// IOPT 1 open existing (unformatted when NBYTS = 0), 2 open existing
// (formatted), 3 create (unformatted), 4 create (formatted), 5 delete,
// 6 delete and create as 3, 7 delete and create as 4, 8 close and free
// IUNIT, 9 close all units 7 to 20.
void DSKOC(std::int16_t IOPT, std::span<const std::int16_t> NAME, std::int16_t NBYTS, std::int16_t& IUNIT,
           std::int16_t& IERR);

// How many times DSKOC has been called so far: what a unit holds may have
// changed only when this has.
std::uint64_t file_service_calls();

// The lowest free unit from 7 to 20, now in use; -1 when none is free.
void FREEU(std::int16_t& IUNIT);

// Closes the unit with deletion of its file; STATUS the close's status.
void DELET(std::int16_t IUNIT, std::int16_t& STATUS);

// The number of bytes of the packed name before its first NUL (0 to 20);
// 21 when the name runs on past 20 characters.
void ICHRV(std::span<const std::int16_t> NAME, std::int16_t& LENGTH);

// The files this session has read as its input (command files, the
// command table, help pages), each kept as the name reached it when it was
// read. The file service never deletes such a file (a delete and create of
// a work file of its name leaves it and then finds it existing), and the
// file commands refuse its name: only inputs are kept, so a file the session
// wrote and closed may be replaced or deleted.
void note_input(std::int16_t UNIT);
// Whether a delete of NAME, or a file created by it, would act on (or hide)
// a file the session has read.
bool reaches_input(std::string_view NAME);
// Forgets the inputs (a fresh session).
void forget_inputs();

// Renames the file OLD to NEW (each cut at its first blank, at most 39
// characters); STATUS the system's result.
void RENAME(std::string_view OLD, std::string_view NEW, std::int16_t& STATUS);

}  // namespace palvik
