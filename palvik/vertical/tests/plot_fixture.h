// A job for the plot tests: a run on table 1 with the points 1 to 4 on a
// square of side 100 (1 at the origin, 2 to the east, 3 north-east, 4 to
// the north) and its centre 5; point 9 is not defined. Figure lists are
// built in the working area and commands set in the decoded-command block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "palvik/core/blocks.h"
#include "palvik/core/figures.h"
#include "palvik/core/jobfiles.h"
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

    // A figure list in the working area: its entries and the end mark; the
    // position of its first entry.
    static std::int16_t list(std::initializer_list<int> entries) {
        palvik::JOBCM.last_working_entry = palvik::JOBCM.last_stored_entry;
        std::int16_t first = 0;
        for (int e : entries) {
            const std::int16_t at = palvik::append_working_entry(static_cast<std::int16_t>(e));
            if (first == 0) first = at;
        }
        (void)palvik::append_working_entry(palvik::kEndMark);
        return first;
    }
    // Command N with its decoded fields.
    static void set_command(std::int16_t n, const std::vector<double>& fields) {
        auto& D = palvik::DATACM;
        D.NMCMD = n;
        D.RDATA.fill(0.0);
        for (std::size_t i = 0; i < fields.size(); ++i) D.RDATA[i] = fields[i];
        D.ND = static_cast<std::int16_t>(fields.size());
    }
};

}  // namespace palvik_test
