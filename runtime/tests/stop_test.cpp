// The stop's message and exit status, the pause, and Ctrl-Break.
#include <gtest/gtest.h>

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

TEST(Stop, ClosesFilesSoTheirRecordsAreKept) {
    auto r = drive({"stop-text", "NORMALLY", "normal"});
    EXPECT_EQ(r.files["OUT.TXT"], "RECORD ONE\n");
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

}  // namespace
