// DOS file names on Linux. Trailing blanks are trimmed (and a NUL ends a
// name), "\" becomes "/", and a drive letter or a leading "\" refers to the
// folder that stands for the DOS root (setting DOS_ROOT; by default the data
// folder the build prepares, "dos" beside the programs' folder). An existing
// file is found whatever the case of its name; a file opened as old by a bare
// name that the working folder lacks is looked for in the DOS root as well,
// as the DOS APPEND facility did. New files, deletes and renames act only in
// the working folder or the folder the name gives. The DOS root named by a
// drive letter or a leading "\" is read-only: its files are read, never
// created, replaced, appended to, deleted or renamed (the units refuse it);
// a file found there through the fallback is never deleted or appended to.
// CON, NUL, PRN, LPT1 to
// LPT3, AUX and COM1 to COM4 are devices in any case, with or without ":"
// or an extension; the printer's bytes go to DOS_PRN (default PRN.OUT in the
// working folder), appended.
#pragma once

#include <string>
#include <string_view>

namespace rt {

enum class Device { None, Console, Null, Printer, Aux, Com };

enum class Lookup {
    Existing,  // open as old, existence query: case-blind, with the DOS-root fallback for bare names
    Create,    // open as new, delete, rename: the working folder or the named folder only
};

struct HostName {
    Device device = Device::None;
    std::string path;      // the host path (for the printer: the DOS_PRN target)
    bool found = false;    // a regular file exists at path (a device counts as found for Lookup::Existing)
    bool via_root = false; // found only through the DOS-root fallback for a bare name
    bool in_root = false;  // the name gives the DOS root (a drive letter, a leading "\\")
};

HostName map_name(std::string_view dos_name, Lookup how);

// Where an open as old finds a file of the name, for the programs that must
// know what DOS would answer without reaching for host paths.
enum class Found {
    Nowhere,  // no such file, or no name
    Device,   // the name is a device
    Here,     // in the working folder, or in the folder the name gives
    InRoot,   // only in the DOS root, where a bare name is looked for too
};
Found find_file(std::string_view dos_name);

// Whether two host paths are one file (one file under two names).
bool same_file(const std::string& a, const std::string& b);

// Whether an open as new by the name `written` would act on the existing
// file that an open as old finds by the name `read` (devices never do).
bool replaces_file(std::string_view written, std::string_view read);

// The folder standing for the DOS root.
std::string dos_root();

// Whether the name gives the DOS root (a drive letter or a leading "\"):
// a file of such a name is read, and never written, created or deleted.
bool names_dos_root(std::string_view dos_name);

// The name as a program would compare it: trailing blanks and anything from a
// NUL on removed.
std::string clean_name(std::string_view dos_name);

// Where a name leads: the file an open as new would create (its folder and
// name as DOS compares them) and the file an open as old finds, each with its
// identity when it exists. Worked out once per name for comparing many.
struct FileReach {
    bool device = false;        // a device, or no name: no file
    std::string created;        // where a create would put the file, absolute and normalised
    bool created_exists = false;
    bool found = false;         // an open as old finds a file
    unsigned long long created_dev = 0, created_ino = 0, found_dev = 0, found_ino = 0;
};
FileReach reach_of(std::string_view dos_name);

// Whether a file created under the name `created` would be the file that the
// name `used` stands for, or would hide it: the two names reach one file, or
// name one file in one folder as DOS compares names (whatever the case), so
// that a later open of `used` would find the new file. Devices are no files.
bool creation_reaches(const FileReach& created, const FileReach& used);
bool creation_reaches(std::string_view created, std::string_view used);

// While one lives, the case-blind lookups list each folder once instead of
// once a name: for a run of lookups (comparing many names) during which the
// program creates, renames and deletes nothing.
class NameBatch {
public:
    NameBatch();
    ~NameBatch();
    NameBatch(const NameBatch&) = delete;
    NameBatch& operator=(const NameBatch&) = delete;
};

}  // namespace rt
