// What the reset of TANOR's state forgets of an earlier case.
#include <gtest/gtest.h>
#include <unistd.h>

#include "tanor/questions.h"
#include "tanor/run.h"

namespace {

// A case that wrote a section leaves no work done to the next: a user's end
// after the reset, with no section written, is a failure (exit status 1).
TEST(TanorReset, TheWorkOfAnEarlierCaseIsForgotten) {
    tanor::section_written();
    tanor::reset_blocks();
    EXPECT_EXIT(
        {
            ::dup2(2, 1);
            tanor::user_termination();
        },
        ::testing::ExitedWithCode(1), "Execution terminated : NORMALLY");
}

}  // namespace
