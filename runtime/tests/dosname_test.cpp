// DOS names on the host: cleaning, devices, the DOS root, case-blind lookup
// and the DOS-root fallback for bare names.
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "runtime/dosname.h"
#include "tools/testkit/folder.h"
#include "tools/testkit/testkit.h"

namespace {

using rt::Device;
using rt::Lookup;

std::string real(const std::string& path) {
    char buf[PATH_MAX];
    return ::realpath(path.c_str(), buf) != nullptr ? std::string(buf) : path;
}

// A working folder and a DOS root:
//   work/Data.Txt  work/MIXED.TXT  work/Mixed.txt  work/sub/Inner.dat
//   work/DIRFILE/ (a folder)  work/SUBDIR/ (a folder)
//   root/ROOTONLY.DAT  root/Data.Txt  root/DIRFILE  root/palvhlp/HELP.12
class DosNames : public testkit::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        work_ = subfolder("work");
        root_ = subfolder("root");
        ::mkdir((work_ + "/sub").c_str(), 0777);
        ::mkdir((work_ + "/DIRFILE").c_str(), 0777);
        ::mkdir((work_ + "/SUBDIR").c_str(), 0777);
        ::mkdir((root_ + "/palvhlp").c_str(), 0777);
        for (const char* f : {"Data.Txt", "MIXED.TXT", "Mixed.txt", "sub/Inner.dat"})
            testkit::write_file(work_ + "/" + f, "w");
        for (const char* f : {"ROOTONLY.DAT", "Data.Txt", "DIRFILE", "palvhlp/HELP.12"})
            testkit::write_file(root_ + "/" + f, "r");
        ASSERT_EQ(::chdir(work_.c_str()), 0);
        ::setenv("DOS_ROOT", root_.c_str(), 1);
        ::unsetenv("DOS_PRN");
    }
    void TearDown() override {
        TempFolderTest::TearDown();
        ::unsetenv("DOS_ROOT");
        ::unsetenv("DOS_PRN");
    }
    std::string work_, root_;
};

TEST(CleanName, TrimsTrailingBlanksAndEndsAtANul) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"ABC", "ABC"},
        {"ABC   ", "ABC"},
        {"  ABC", "  ABC"},  // leading blanks are part of the name
        {std::string("AB\0CD", 5), "AB"},
        {std::string("AB  \0 X ", 8), "AB"},
        {std::string("\0ABC", 4), ""},
        {"    ", ""},
        {"", ""},
        {"A B ", "A B"},
    };
    for (const auto& c : cases) EXPECT_EQ(rt::clean_name(c.in), c.out) << c.in;
}

TEST_F(DosNames, FilesAreFoundWhateverTheirCaseAndBareNamesFallBackToTheRoot) {
    // "@R" stands for the DOS root, "@W" for the working folder.
    struct Case {
        std::string name;
        Lookup how;
        std::string path;
        bool found;
        bool via_root;
    };
    const Case cases[] = {
        {"Data.Txt", Lookup::Existing, "Data.Txt", true, false},
        {"DATA.TXT", Lookup::Existing, "Data.Txt", true, false},  // working folder before the root
        {"data.txt     ", Lookup::Existing, "Data.Txt", true, false},
        {std::string("DATA.TXT\0junk", 13), Lookup::Existing, "Data.Txt", true, false},
        {"SUB\\INNER.DAT", Lookup::Existing, "sub/Inner.dat", true, false},
        {"sub/inner.DAT", Lookup::Existing, "sub/Inner.dat", true, false},
        {"Mixed.txt", Lookup::Existing, "Mixed.txt", true, false},  // the exact spelling first
        {"MIXED.TXT", Lookup::Existing, "MIXED.TXT", true, false},
        {"mixed.txt", Lookup::Existing, "MIXED.TXT", true, false},  // else the first in byte order
        {"@W/data.txt", Lookup::Existing, "@W/Data.Txt", true, false},
        // The DOS-root fallback: bare names, existing lookups only.
        {"ROOTONLY.DAT", Lookup::Existing, "@R/ROOTONLY.DAT", true, true},
        {"rootonly.dat", Lookup::Existing, "@R/ROOTONLY.DAT", true, true},
        {"ROOTONLY.DAT", Lookup::Create, "ROOTONLY.DAT", false, false},
        {"SUB\\ROOTONLY.DAT", Lookup::Existing, "sub/ROOTONLY.DAT", false, false},
        {"NOSUCH.DAT", Lookup::Existing, "NOSUCH.DAT", false, false},
        // A drive letter or a leading "\" means the DOS root.
        {"\\PALVHLP\\HELP.12", Lookup::Existing, "@R/palvhlp/HELP.12", true, false},
        {"C:\\PALVHLP\\help.12", Lookup::Existing, "@R/palvhlp/HELP.12", true, false},
        {"d:palvhlp\\HELP.12", Lookup::Existing, "@R/palvhlp/HELP.12", true, false},
        {"C:ROOTONLY.DAT", Lookup::Existing, "@R/ROOTONLY.DAT", true, false},
        {"\\DATA.TXT", Lookup::Existing, "@R/Data.Txt", true, false},
        {"C:\\NEW.DAT", Lookup::Create, "@R/NEW.DAT", false, false},
        // Directories never count as files: the working folder's DIRFILE is a
        // folder, so the bare name falls back to the root's file.
        {"DIRFILE", Lookup::Existing, "@R/DIRFILE", true, true},
        {"SUBDIR", Lookup::Existing, "SUBDIR", false, false},
        {"sub", Lookup::Existing, "sub", false, false},
        {"\\PALVHLP", Lookup::Existing, "@R/PALVHLP", false, false},
        // Creating: a case-blind match is the file to replace, else the name as given.
        {"data.txt", Lookup::Create, "Data.Txt", true, false},
        {"NEWFILE.Dat", Lookup::Create, "NEWFILE.Dat", false, false},
        {"SUB\\NEW.DAT", Lookup::Create, "sub/NEW.DAT", false, false},
        {"NOSUCH\\X.DAT", Lookup::Create, "NOSUCH/X.DAT", false, false},
        {"", Lookup::Existing, "", false, false},
    };
    auto expand = [&](std::string s) {
        if (s.rfind("@R", 0) == 0) s = root_ + s.substr(2);
        if (s.rfind("@W", 0) == 0) s = work_ + s.substr(2);
        return s;
    };
    // Alike one name at a time and in a batch that lists each folder once.
    for (bool batched : {false, true}) {
        std::optional<rt::NameBatch> batch;
        if (batched) batch.emplace();
        for (const auto& c : cases) {
            rt::HostName h = rt::map_name(expand(c.name), c.how);
            const std::string what = c.name + (batched ? " (in a batch)" : "");
            EXPECT_EQ(h.device, Device::None) << what;
            EXPECT_EQ(h.path, expand(c.path)) << what;
            EXPECT_EQ(h.found, c.found) << what;
            EXPECT_EQ(h.via_root, c.via_root) << what;
        }
    }
}

TEST_F(DosNames, FindFileSaysWhereAnOpenAsOldFindsTheName) {
    struct Case {
        std::string name;
        rt::Found found;
    };
    const Case cases[] = {
        {"Data.Txt", rt::Found::Here},
        {"DATA.TXT  ", rt::Found::Here},          // the working folder before the root
        {"sub\\INNER.DAT", rt::Found::Here},
        {"ROOTONLY.DAT", rt::Found::InRoot},      // a bare name falls back to the root
        {"rootonly.dat", rt::Found::InRoot},
        {"\\ROOTONLY.DAT", rt::Found::Here},      // the root named outright is the name's own folder
        {"C:\\PALVHLP\\HELP.12", rt::Found::Here},
        {"SUB\\ROOTONLY.DAT", rt::Found::Nowhere},
        {"DIRFILE", rt::Found::InRoot},           // the working folder's DIRFILE is a folder
        {"SUBDIR", rt::Found::Nowhere},
        {"NOSUCH.DAT", rt::Found::Nowhere},
        {"", rt::Found::Nowhere},
        {"PRN:", rt::Found::Device},
        {"nul.txt", rt::Found::Device},
    };
    for (const auto& c : cases) EXPECT_EQ(rt::find_file(c.name), c.found) << c.name;
}

TEST_F(DosNames, DevicesInEverySpellingAndFolder) {
    struct Case {
        const char* name;
        Device device;
    };
    const Case cases[] = {
        {"CON", Device::Console},    {"con", Device::Console},   {"Con:", Device::Console},
        {"\\CON", Device::Console},  {"NUL", Device::Null},      {"nul.txt", Device::Null},
        {"SUB\\NUL", Device::Null},  {"NUL:", Device::Null},     {"PRN", Device::Printer},
        {"prn", Device::Printer},    {"PRN:", Device::Printer},  {"PRN   ", Device::Printer},
        {"LPT1", Device::Printer},   {"lpt2.txt", Device::Printer}, {"LPT3:", Device::Printer},
        {"C:\\DEV\\PRN", Device::Printer}, {"AUX", Device::Aux},  {"aux.dat", Device::Aux},
        {"com1", Device::Com},       {"COM2", Device::Com},      {"COM3.X", Device::Com},
        {"COM4:", Device::Com},
        // Not devices.
        {"COM5", Device::None},      {"LPT4", Device::None},     {"LPT", Device::None},
        {"CONFIG.SYS", Device::None}, {"PRNT", Device::None},    {"NULL", Device::None},
        {"XCON", Device::None},      {"PRN\\FILE", Device::None},
    };
    for (const auto& c : cases) {
        for (Lookup how : {Lookup::Existing, Lookup::Create}) {
            rt::HostName h = rt::map_name(c.name, how);
            EXPECT_EQ(h.device, c.device) << c.name;
            if (c.device != Device::None) {
                EXPECT_EQ(h.found, how == Lookup::Existing) << c.name;
            }
        }
    }
}

TEST_F(DosNames, CreationReachesTheFileANameStandsFor) {
    ::symlink("Data.Txt", "LINKED.TXT");
    struct Case {
        const char* created;
        const char* used;
        bool same;
    };
    const Case cases[] = {
        {"DATA.TXT", "Data.Txt", true},      // one existing file, whatever the case
        {"./data.txt", "DATA.TXT", true},
        {"LINKED.TXT", "Data.Txt", true},    // two names of one file
        {"NEW.DAT", "new.dat", true},        // neither exists: one name in one folder
        {"sub/NEW.DAT", "SUB/new.dat", true},
        {"NEW.DAT", "sub/NEW.DAT", false},   // another folder
        {"ROOTONLY.DAT", "ROOTONLY.DAT", true},  // would hide the root's file from a later open
        {"\\ROOTONLY.DAT", "ROOTONLY.DAT", true},
        {"OTHER.DAT", "Data.Txt", false},
        {"PRN", "PRN", false},               // devices are no files
        {"NUL", "Data.Txt", false},
        {"", "Data.Txt", false},
    };
    for (const Case& c : cases) EXPECT_EQ(rt::creation_reaches(c.created, c.used), c.same) << c.created << " " << c.used;
}

TEST_F(DosNames, PrinterGoesToTheSettingOrPrnOut) {
    EXPECT_EQ(rt::map_name("PRN", Lookup::Existing).path, "PRN.OUT");
    EXPECT_EQ(rt::map_name("LPT2:", Lookup::Create).path, "PRN.OUT");
    ::setenv("DOS_PRN", "/dev/usb/lp9", 1);
    EXPECT_EQ(rt::map_name("lpt1.txt", Lookup::Create).path, "/dev/usb/lp9");
    EXPECT_EQ(rt::map_name("NUL", Lookup::Existing).path, "");
}

TEST_F(DosNames, RootComesFromTheSettingOrBesideTheProgramsFolder) {
    EXPECT_EQ(rt::dos_root(), root_);
    ::setenv("DOS_ROOT", (root_ + "/").c_str(), 1);
    EXPECT_EQ(rt::dos_root(), root_);
    ::unsetenv("DOS_ROOT");
    // The test program sits in build/tests; the build prepares build/dos.
    EXPECT_EQ(real(rt::dos_root()), real(SUITE_DOS_DIR));
    ::setenv("DOS_ROOT", "", 1);
    EXPECT_EQ(real(rt::dos_root()), real(SUITE_DOS_DIR));
}

}  // namespace
