// A job for the plot tests: a run on table 1 with the points 1 to 4 on a
// square of side 100 (1 at the origin, 2 to the east, 3 north-east, 4 to
// the north) and its centre 5; point 9 is not defined.
#pragma once

#include "palvik/exec/tests/job_fixture.h"

namespace palvik_test {

class PlotJobTest : public JobTest {
protected:
    void SetUp() override {
        JobTest::SetUp();
        start_run(1, 1, 1);
        put_point(1, 0, 0);
        put_point(2, 100, 0);
        put_point(3, 100, 100);
        put_point(4, 0, 100);
        put_point(5, 50, 50);
        new_screen_lines();
    }
};

}  // namespace palvik_test
