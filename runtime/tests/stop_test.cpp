// The stop's message and exit status, the pause, Ctrl-Break, and what the
// reset of the stop forgets.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/stop.h"
#include "tools/testkit/testkit.h"

namespace {

testkit::RunResult drive(std::vector<std::string> args, std::string input = "", int signal_after_ms = -1,
                         int signal_number = SIGINT) {
    testkit::RunSpec spec;
    spec.program = RT_DRIVER;
    spec.args = std::move(args);
    spec.input = std::move(input);
    spec.signal_after_ms = signal_after_ms;
    spec.signal_number = signal_number;
    return testkit::run(spec);
}

// Ctrl-Break, and the two signals that end a run the same way.
struct BreakCase {
    int signal_number;
    const char* message;
    int status;
};
const BreakCase kBreaks[] = {
    {SIGINT, "Execution terminated because of CTRL-BREAK\n", 130},
    {SIGTERM, "Execution terminated because of SIGTERM\n", 143},
    {SIGHUP, "Execution terminated because of SIGHUP\n", 129},
};

struct StopCase {
    std::vector<std::string> args;
    std::string output;
    int status;
};

TEST(Stop, MessageComesAfterEverythingWrittenAndStatusTellsNormalFromFailure) {
    const StopCase cases[] = {
        {{"stop-text", "NORMALLY", "normal"}, "BEFORE\nExecution terminated : NORMALLY\n", 0},
        {{"stop-text", "ABNORMALLY", "fail"}, "BEFORE\nExecution terminated : ABNORMALLY\n", 1},
        {{"stop-number", "0", "normal"}, "BEFORE\nExecution terminated : 0\n", 0},
        // The severe-message stop prints 0 but is a failure.
        {{"stop-number", "0", "fail"}, "BEFORE\nExecution terminated : 0\n", 1},
        {{"stop-number", "3", "fail"}, "BEFORE\nExecution terminated : 3\n", 3},
    };
    for (const auto& c : cases) {
        auto r = drive(c.args);
        EXPECT_EQ(r.output, c.output) << c.args[1];
        EXPECT_EQ(r.exit_status, c.status) << c.args[1];
    }
}

// The program's stop steps run first, in their order, before the units are
// closed; a stop met in a step ends the steps, its text a line before the
// first stop's (or the stop's text after a normal end). A run that noted
// lost work exits 1 from its normal end, its text unchanged.
TEST(Stop, StepsRunFirstAndAStopInAStepEndsThem) {
    struct Case {
        std::vector<std::string> args;
        std::string output;
        int status;
    };
    const Case cases[] = {
        {{"stop-steps", "0", "fail", "plain"}, "BEFORE\nSTEP 1\nSTEP 3\nExecution terminated : 0\n", 1},
        {{"stop-steps", "NORMALLY", "normal", "plain"}, "BEFORE\nSTEP 1\nSTEP 3\nExecution terminated : NORMALLY\n", 0},
        {{"stop-steps", "0", "fail", "nested"},
         "BEFORE\nSTEP 1\n***ERROR*** STEP 2 FAILED\nExecution terminated : 0\n", 1},
        {{"stop-steps", "NORMALLY", "normal", "nested"},
         "BEFORE\nSTEP 1\nExecution terminated : ***ERROR*** STEP 2 FAILED\n", 1},
        {{"stop-steps", "NORMALLY", "normal", "lost"}, "BEFORE\nSTEP 1\nSTEP 3\nExecution terminated : NORMALLY\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1] + " " + c.args[3]);
        auto r = drive(c.args);
        EXPECT_EQ(r.output, c.output);
        EXPECT_EQ(r.exit_status, c.status);
        EXPECT_EQ(r.files["STEP.TXT"], "WRITTEN BY STEP 1\n");
    }
}

TEST(Stop, ClosesFilesSoTheirRecordsAreKept) {
    auto r = drive({"stop-text", "NORMALLY", "normal"});
    EXPECT_EQ(r.files["OUT.TXT"], "RECORD ONE\n");
    EXPECT_EQ(r.files["OUT.DA"], "RECORD 1RECORD 2");
}

// ---- Records that cannot be written out ----

// The bytes of the first `count` records of ten the driver writes to each kind of file.
std::string driver_records(const std::string& kind, int count) {
    std::string all;
    for (int n = 1; n <= count; ++n) {
        char text[32];
        if (kind == "direct") {
            std::snprintf(text, sizeof text, "RECORD %03d", n);
            all += text;
        } else if (kind == "binary") {
            std::snprintf(text, sizeof text, "%02d", n % 100);
            all += std::string("\x0a\0\0\0", 4) + text + std::string("\x0a\0\0\0", 4);
        } else {
            std::snprintf(text, sizeof text, "LINE %04d\n", n);
            all += text;
        }
    }
    return all;
}

std::string failure_end(const std::string& file, int record, int error_number) {
    return "Execution terminated : ***ERROR*** " + file + " record " + std::to_string(record) +
           " cannot be written: write error (" + std::strerror(error_number) + ")\n";
}

// Under a file-size limit of 95 bytes nine records of ten fit and the tenth
// is cut: the normal end becomes a failure that names record 10, and the 95
// bytes written stay on disk.
TEST(Stop, AFileThatCannotTakeItsRecordsTurnsTheEndIntoAFailureNamingTheFirstRecordLost) {
    struct Case {
        const char* kind;
        const char* file;
    } cases[] = {{"text", "OUT.TXT"}, {"direct", "OUT.DA"}, {"binary", "OUT.BIN"}};
    for (const Case& c : cases) {
        testkit::RunSpec spec;
        spec.program = RT_DRIVER;
        spec.args = {"write", c.kind, "20"};
        spec.file_size_limit = 95;
        auto r = testkit::run(spec);
        EXPECT_EQ(r.output, failure_end(c.file, 10, EFBIG)) << c.kind;
        EXPECT_EQ(r.exit_status, 1) << c.kind;
        EXPECT_EQ(r.files[c.file], driver_records(c.kind, 20).substr(0, 95)) << c.kind;
        // Without the limit every record is kept and the end is normal.
        spec.file_size_limit = -1;
        r = testkit::run(spec);
        EXPECT_EQ(r.output, "Execution terminated : NORMALLY\n") << c.kind;
        EXPECT_EQ(r.exit_status, 0) << c.kind;
        EXPECT_EQ(r.files[c.file], driver_records(c.kind, 20)) << c.kind;
    }
}

TEST(Stop, AFullPrinterOrScreenTurnsTheEndIntoAFailure) {
    testkit::RunSpec spec;
    spec.program = RT_DRIVER;
    spec.args = {"write", "printer", "3"};
    spec.env["DOS_PRN"] = "/dev/full";
    auto r = testkit::run(spec);
    EXPECT_EQ(r.output, failure_end("PRN", 1, ENOSPC));
    EXPECT_EQ(r.exit_status, 1);

    // When the screen itself cannot be written, the message goes to
    // standard error.
    spec.args = {"write", "screen", "3"};
    spec.env.clear();
    spec.output_path = "/dev/full";
    r = testkit::run(spec);
    EXPECT_EQ(r.errors, failure_end("CON", 1, ENOSPC));
    EXPECT_EQ(r.exit_status, 1);
}

TEST(Pause, RunsEachTypedLineOnceAndResumesOnAnEmptyLine) {
    auto r = drive({"pause", "CHANGE PAPER"}, "echo one > SHELL.TXT\necho two >> SHELL.TXT\n\nAFTER\n");
    EXPECT_EQ(r.output, "Execution suspended : CHANGE PAPER\nRESUMED\nNEXT AFTER\nExecution terminated : NORMALLY\n");
    EXPECT_EQ(r.files["SHELL.TXT"], "one\ntwo\n");
    EXPECT_EQ(r.exit_status, 0);
}

TEST(Pause, EndOfInputResumes) {
    auto r = drive({"pause", "WAIT"}, "");
    EXPECT_EQ(r.output, "Execution suspended : WAIT\nRESUMED\nNO MORE INPUT\nExecution terminated : NORMALLY\n");
}

TEST(Pause, TypedLineIsOneShellArgumentAndCannotReadTheProgramsInput) {
    // The command sees no keyboard: "cat" ends at once and the next line
    // still reaches the program.
    auto r = drive({"pause", "X"}, "cat > GOT.TXT; echo 'a b' > Q.TXT\n\nLATER\n");
    EXPECT_EQ(r.files["GOT.TXT"], "");
    EXPECT_EQ(r.files["Q.TXT"], "a b\n");
    EXPECT_NE(r.output.find("NEXT LATER"), std::string::npos);
}

TEST(Break, WritesOutTheRecordsPrintsItsMessageRunsRestoreStepsAndFails) {
    for (const BreakCase& c : kBreaks) {
        auto r = drive({"break"}, "", 300, c.signal_number);
        EXPECT_EQ(r.output, std::string("READY\n") + c.message + "restored\n");
        EXPECT_EQ(r.exit_status, c.status) << c.message;
        EXPECT_EQ(r.files["OUT.TXT"], "RECORD ONE\n") << c.message;
        EXPECT_EQ(r.files["OUT.DA"], "RECORD 1RECORD 2") << c.message;
    }
}

TEST(Break, ComingWhileBuffersAreHeldItWaitsForThemToBeLetGo) {
    auto r = drive({"break-deferred"});
    EXPECT_EQ(r.output, "READY\nINSIDE\nExecution terminated because of CTRL-BREAK\nrestored\n");
    EXPECT_EQ(r.exit_status, 130);
}

TEST(Break, RecordsWrittenUpToTheBreakAreWholeAndInOrder) {
    for (const BreakCase& c : kBreaks) {
        SCOPED_TRACE(c.message);
        auto r = drive({"break-busy"}, "", 100, c.signal_number);
        EXPECT_EQ(r.output, std::string("READY\n") + c.message);
        EXPECT_EQ(r.exit_status, c.status);
        const std::string& text = r.files["OUT.TXT"];
        ASSERT_FALSE(text.empty());
        // Every line is "LINE n " and n % 37 letters x, n counting from 1; the
        // file ends with a whole line.
        std::size_t at = 0;
        int n = 0;
        while (at < text.size()) {
            std::size_t end = text.find('\n', at);
            ASSERT_NE(end, std::string::npos) << "last line cut at byte " << at;
            ++n;
            const std::string want = "LINE " + std::to_string(n) + " " + std::string(static_cast<std::size_t>(n % 37), 'x');
            ASSERT_EQ(text.substr(at, end - at), want) << "line " << n;
            at = end + 1;
        }
    }
}

// What a case leaves of its run's end is forgotten by the reset: a page
// noted as lost and a stop step of its own. A normal stop after the reset is
// a success and runs no step of the earlier case.
TEST(StopReset, ANormalStopAfterTheResetIsASuccessOfItsOwn) {
    rt::note_work_lost();
    rt::add_stop_step([] { ::_exit(7); });
    rt::reset_stop_state();
    EXPECT_EXIT(rt::stop("NORMALLY", true), ::testing::ExitedWithCode(0), "");
}

}  // namespace
