// The checked forms: the failure text, and the end of the run when a
// checked operation fails.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "runtime/checked.h"
#include "runtime/units.h"
#include "tools/testkit/testkit.h"

namespace {

TEST(Checked, FailureTextNamesTheFileTheRecordAndTheReason) {
    struct Case {
        rt::IoFailure failure;
        const char* verb;
        const char* kind;
        std::string text;
    } cases[] = {
        {{rt::IOS_PAST_END, "KZ007KZF", 5, 0}, "read", "job file",
         "***ERROR*** job file KZ007KZF record 5 cannot be read: record beyond end of file"},
        {{rt::IOS_WRITE_ERROR, "LOT.LST", 23, EFBIG}, "written", "",
         std::string("***ERROR*** LOT.LST record 23 cannot be written: write error (") + std::strerror(EFBIG) + ")"},
        // No record concerned: none is named.
        {{rt::IOS_NOT_OPEN, "unit 7", 0, 0}, "written", "", "***ERROR*** unit 7 cannot be written: unit not open"},
        {{rt::IOS_BAD_LAYOUT, "CON", 3, 0}, "written", "", "***ERROR*** CON record 3 cannot be written: bad layout"},
    };
    for (const Case& c : cases) EXPECT_EQ(rt::failure_text(c.failure, c.verb, c.kind), c.text);
}

class CheckedRun : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = testkit::make_temp_dir();
        char here[4096];
        ASSERT_NE(::getcwd(here, sizeof here), nullptr);
        home_ = here;
        ASSERT_EQ(::chdir(folder_.c_str()), 0);
    }
    void TearDown() override {
        EXPECT_EQ(rt::close_all(), rt::IOS_OK);
        ASSERT_EQ(::chdir(home_.c_str()), 0);
    }
    std::string folder_, home_;
};

// A checked operation that fails ends the run through the stop, after the
// records written before it are out: the stop's text goes to standard output.
TEST_F(CheckedRun, AFailureEndsTheRunNamingTheRecord) {
    rt::OpenSpec spec;
    spec.name = "WORK.DA";
    spec.status = rt::Status::New;
    spec.access = rt::Access::Direct;
    spec.form = rt::Form::Unformatted;
    spec.recl = 4;
    ASSERT_EQ(rt::open(20, spec), rt::IOS_OK);
    const std::vector<std::uint8_t> record = {'A', 'B', 'C', 'D'};
    rt::checked::write_direct(20, 1, record);
    std::vector<std::uint8_t> data(4);
    rt::checked::read_direct(20, 1, data);
    EXPECT_EQ(data, record);
    EXPECT_EXIT(
        {
            ::dup2(2, 1);
            rt::checked::read_direct(20, 2, data, "work file");
        },
        ::testing::ExitedWithCode(1),
        "Execution terminated : \\*\\*\\*ERROR\\*\\*\\* work file WORK.DA record 2 cannot be read: record beyond end of file");
    EXPECT_EXIT(
        {
            ::dup2(2, 1);
            rt::checked::write_formatted(20, "(I5)", {1});
        },
        ::testing::ExitedWithCode(1),
        "Execution terminated : \\*\\*\\*ERROR\\*\\*\\* WORK.DA cannot be written: wrong kind of unit for this operation");
    EXPECT_EXIT(
        {
            ::dup2(2, 1);
            rt::checked::write_formatted(rt::kScreen, "(F5.)", {1.5});
        },
        ::testing::ExitedWithCode(1), "Execution terminated : \\*\\*\\*ERROR\\*\\*\\* CON record 1 cannot be written: bad layout");
    rt::checked::close(20);
    EXPECT_EQ(testkit::read_file(folder_ + "/WORK.DA"), "ABCD");
}

// A binary record read checked: the end of the file is an answer, a bad
// frame ends the run.
TEST_F(CheckedRun, ABinaryReadTellsTheEndAndEndsTheRunOnABadFrame) {
    rt::OpenSpec spec;
    spec.name = "REC.BIN";
    spec.status = rt::Status::New;
    spec.form = rt::Form::Unformatted;
    ASSERT_EQ(rt::open(21, spec), rt::IOS_OK);
    rt::checked::write_binary(21, std::vector<std::uint8_t>{1, 2, 3});
    ASSERT_EQ(rt::rewind(21), rt::IOS_OK);
    std::vector<std::uint8_t> data;
    EXPECT_TRUE(rt::checked::read_binary(21, data));
    EXPECT_EQ(data, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_FALSE(rt::checked::read_binary(21, data));
    rt::checked::close(21);
    testkit::write_file(folder_ + "/REC.BIN", std::string("\x0b\0\0\0\x01\x02\x03\x0c\0\0\0", 11));
    spec.status = rt::Status::Old;
    ASSERT_EQ(rt::open(21, spec), rt::IOS_OK);
    std::array<std::uint8_t, 2> two{};
    EXPECT_EXIT(
        {
            ::dup2(2, 1);
            (void)rt::checked::read_binary(21, std::span<std::uint8_t>(two), "picture file");
        },
        ::testing::ExitedWithCode(1),
        "Execution terminated : \\*\\*\\*ERROR\\*\\*\\* picture file REC.BIN record 1 cannot be read: bad record length word");
    rt::checked::close(21);
}

}  // namespace
