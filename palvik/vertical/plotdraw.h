// Drawing stored plot requests onto the paper of the running plot: each
// figure point with its cross and number, the straight lines between points
// cut to the paper margins, the circular curves between a start and an end
// point about a centre with short radial ticks at their ends, and the
// comments and shows. Points off the paper are listed by number.
#pragma once

namespace palvik {

// The request command: stores the command's requests and has them drawn
// when a plot is running.
void KZPLS();
// Draws requests 1 to NPREC, then empties the list.
void KZPLB();

}  // namespace palvik
