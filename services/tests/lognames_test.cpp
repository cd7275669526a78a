// The logical-name file, its two table forms and the translation.
#include <string>

#include "job_folder.h"
#include "runtime/fixtext.h"
#include "services/lognames.h"

namespace {

using rt::fixtext::fit;

const std::string kEviron =
    "TERMINAL = ANSI.DEF\n"
    "lower=LOWER.DAT\n"
    "a comment line without the sign\n"
    "\n"
    "DUP=FIRST.DAT\n"
    "DUP=SECOND.DAT\n"
    "   SPACED   =    VALUE WITH BLANKS\n"
    "EMPTY=\n"
    "ABCDEFGHIJKLMNOPQRST=TWENTY.NAM\n"
    "LONGVALUE=" + std::string(40, 'V') + "WXYZ\n"
    "A=B=C\n";

class LogicalNames : public JobFolder {
protected:
    void load(svc::NameForm form) {
        svc::select_name_form(form);
        put("EVIRON", kEviron);
        svc::EVLOAD(10);
    }
};

struct EntryCase {
    int index;
    std::string name, value;  // without their padding
};

TEST_F(LogicalNames, LongFormKeepsEntriesInFileOrder) {
    load(svc::NameForm::Long);
    EXPECT_TRUE(svc::ENVTCM.loaded);
    EXPECT_FALSE(rt::is_open(10));  // the file is closed again
    ASSERT_EQ(svc::ENVTCM.count, 8);
    const EntryCase cases[] = {
        {0, "TERMINAL", "ANSI.DEF"},  // the blank before "=" is padding
        {1, "lower", "LOWER.DAT"},    // case kept as typed
        {2, "DUP", "FIRST.DAT"},
        {3, "DUP", "SECOND.DAT"},
        {4, "SPACED", "VALUE WITH BLANKS"},
        {5, "EMPTY", ""},
        {6, "ABCDEFGHIJKLMNOPQRST", "TWENTY.NAM"},
        // LONGVALUE's 44 characters do not fit: the entry is left out.
        {7, "A", "B=C"},  // the first "=" splits
    };
    for (const auto& c : cases) {
        EXPECT_EQ(svc::ENVTCM.names[c.index], fit(c.name, 40)) << c.index;
        EXPECT_EQ(svc::ENVTCM.values[c.index], fit(c.value, 40)) << c.index;
    }
}

TEST_F(LogicalNames, ShortFormCutsNamesTo16AndLeavesOutLongerValues) {
    load(svc::NameForm::Short);
    ASSERT_EQ(svc::ENVTCM.count, 8);
    EXPECT_EQ(svc::ENVTCM.names[6], "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(svc::ENVTCM.names[7], fit("A", 16));
    EXPECT_EQ(svc::ENVTCM.values[0], fit("ANSI.DEF", 32));
    // A value of 32 characters fits the short form; one of 33 does not.
    put("EVIRON", "FITS=" + std::string(32, 'F') + "\nLONGER=" + std::string(33, 'L') + "\n");
    svc::EVLOAD(10);
    ASSERT_EQ(svc::ENVTCM.count, 1);
    EXPECT_EQ(svc::ENVTCM.values[0], std::string(32, 'F'));
}

TEST_F(LogicalNames, OnlyTheFirst80CharactersOfALineCount) {
    put("EVIRON", std::string(80, 'X') + "=LATE\n" + "K=" + std::string(38, ' ') + std::string(40, 'v') + "TAIL\n");
    svc::EVLOAD(10);
    ASSERT_EQ(svc::ENVTCM.count, 1);  // the first line's "=" is in column 81
    EXPECT_EQ(svc::ENVTCM.names[0], fit("K", 40));
    EXPECT_EQ(svc::ENVTCM.values[0], std::string(40, 'v'));
}

struct LookupCase {
    std::string name;
    std::string expect;  // without padding
};

TEST_F(LogicalNames, LongFormTranslation) {
    load(svc::NameForm::Long);
    const LookupCase cases[] = {
        {" terminal", "ANSI.DEF"},
        {"TERMINAL", "ANSI.DEF"},
        {"lower", "LOWER"},          // a lower-case entry never matches
        {"dup", "FIRST.DAT"},        // the first of two equal names
        {"  spaced", "VALUE WITH BLANKS"},
        {"empty", ""},
        {"abcdefghijklmnopqrst", "TWENTY.NAM"},
        {"  unknown.dat", "UNKNOWN.DAT"},
        {"   ", ""},
        {std::string(45, 'n'), std::string(40, 'N')},  // at most 40 characters
    };
    for (const auto& c : cases) {
        std::string result(40, '?');
        svc::LOGTRN(c.name, result);
        EXPECT_EQ(result, fit(c.expect, 40)) << "'" << c.name << "'";
    }
}

TEST_F(LogicalNames, AnExistingFileWinsOverTheTableInTheLongForm) {
    load(svc::NameForm::Long);
    put("terminal", "a file of that name, any case\n");
    std::string result(40, ' ');
    svc::LOGTRN(" terminal", result);
    EXPECT_EQ(result, fit("TERMINAL", 40));
}

TEST_F(LogicalNames, ShortFormTranslationHasNoExistenceTest) {
    load(svc::NameForm::Short);
    put("TERMINAL", "ignored in the short form\n");
    const LookupCase cases[] = {
        {" terminal", "ANSI.DEF"},
        {"dup", "FIRST.DAT"},
        {"abcdefghijklmnopXYZ", "TWENTY.NAM"},    // cut to 16 before the comparison
        {"averyveryverylongname", "AVERYVERYVERYLON"},
        {"  unknown.dat", "UNKNOWN.DAT"},
    };
    for (const auto& c : cases) {
        std::string result(40, '?');
        svc::LOGTRN(c.name, result);
        EXPECT_EQ(result, fit(c.expect, 40)) << "'" << c.name << "'";
    }
}

TEST_F(LogicalNames, WithoutATableNamesAreOnlyCleanedUp) {
    const LookupCase long_cases[] = {{"  dup", "DUP"}, {"site.dat", "SITE.DAT"}};
    for (const auto& c : long_cases) {
        std::string result(40, '?');
        svc::LOGTRN(c.name, result);
        EXPECT_EQ(result, fit(c.expect, 40)) << c.name;
    }
    // PALVIK never loads the table: its picture-file names come out
    // stripped, upper-cased and cut to 16 characters.
    svc::select_name_form(svc::NameForm::Short);
    std::string result(40, '?');
    svc::LOGTRN("  c:\\plots\\survey-job-2.pic", result);
    EXPECT_EQ(result, fit("C:\\PLOTS\\SURVEY-", 40));
}

TEST_F(LogicalNames, ResultKeepsTheCallersLength) {
    load(svc::NameForm::Long);
    std::string shorter(4, ' ');
    svc::LOGTRN("terminal", shorter);
    EXPECT_EQ(shorter, "ANSI");
    std::string empty;
    svc::LOGTRN("terminal", empty);
    EXPECT_EQ(empty, fit("ANSI.DEF", 40));
}

// The runs that end: started as a program in a folder of their own.
struct StopCase {
    const char* what;
    std::string environ;
    const char* form;
    std::string output;
    bool failure;
};

TEST(LogicalNameFile, MissingOrOverfullFileEndsTheRun) {
    std::string forty, forty_one;
    for (int i = 1; i <= 40; ++i) forty += "NAME" + std::to_string(i) + "=VALUE\nno sign here\n";
    forty_one = forty + "NAME41=VALUE\n";
    const StopCase cases[] = {
        {"missing", "", "long", "Execution terminated : ***ERROR*** could not open environemt file\n", true},
        {"forty entries", forty, "long", "LOADED 40\nExecution terminated : DONE\n", false},
        {"41st entry", forty_one, "long", "Execution terminated : ***ERROR*** environment exhausted\n", true},
        {"41st entry, short form", forty_one, "short", "Execution terminated : ***ERROR*** environment exhausted\n",
         true},
        // A value too long for its field is shown with its line and left
        // out, and does not count towards the 40 entries.
        {"a value too long", forty + "# the report\nROAD= " + std::string(41, 'R') + "   \n", "long",
         " **WARNING** EVIRON line 82 left out: its value is longer than 40 characters\n ROAD= " + std::string(41, 'R') +
             "\nLOADED 40\nExecution terminated : DONE\n",
         false},
        {"a value that just fits", "ROAD=" + std::string(40, 'R') + "\n", "long", "LOADED 1\nExecution terminated : DONE\n",
         false},
        {"a value too long, short form", "SHORT=" + std::string(33, 'S') + "\n", "short",
         " **WARNING** EVIRON line 1 left out: its value is longer than 32 characters\n SHORT=" + std::string(33, 'S') +
             "\nLOADED 0\nExecution terminated : DONE\n",
         false},
    };
    for (const auto& c : cases) {
        testkit::RunSpec spec;
        spec.program = SVC_DRIVER;
        spec.args = {"evload", c.form};
        spec.env["DOS_ROOT"] = testkit::make_temp_dir();  // no "EVIRON" to fall back on
        if (!c.environ.empty()) spec.files["EVIRON"] = c.environ;
        auto r = testkit::run(spec);
        EXPECT_EQ(r.output, c.output) << c.what;
        EXPECT_EQ(r.exit_status != 0, c.failure) << c.what;
    }
}

}  // namespace
