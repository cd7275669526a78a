// The command checker and the executives. After a command has been
// recognised and its data decoded, KZEDA decides whether it runs; PALXM
// splits the command's executive entry and the main loop calls one of nine
// executives, which calls the routine that does the work.
#pragma once

#include <cstdint>

#include "palvik/core/command_numbers.h"
#include "palvik/exec/routing.h"

namespace palvik {

// NXTSW out: 1 execute the command, 2 do not.
void KZEDA(std::int16_t& NXTSW);
// NGOTO := INGTO(NMCMD) / 1000, IGOTO := the remainder.
void PALXM(std::int16_t& NGOTO, std::int16_t& IGOTO);

// The nine executives, each on its routine table (routing.h): executive 1
// dispatches on the command number, the others on the routine number IGOTO.
// NSW out 1, or 2 when the session ends (executive 7 alone).
void PALX1(std::int16_t& NSW);
void PALX2(std::int16_t IGOTO);
void PALX3(std::int16_t IGOTO);
void PALX4(std::int16_t IGOTO);
void PALX5(std::int16_t IGOTO);  // plotting
void PALX6(std::int16_t IGOTO);  // traverses
void PALX7(std::int16_t IGOTO, std::int16_t& NSW);
void PALX8(std::int16_t IGOTO);  // vertical geometry
void PALX9(std::int16_t IGOTO);  // beams and the link file

// Calls executive NGOTO (an NGOTO outside 1 to 9 goes to executive 1).
void call_executive(std::int16_t NGOTO, std::int16_t IGOTO, std::int16_t& NSW);

// The routine table of executive NGOTO (executive 1's for an NGOTO outside 1
// to 9, as call_executive goes): it answers whether a command's executive
// entry reaches a routine of this program.
const RoutingTable& routing_table(int NGOTO);

// The end of the session when the keyboard input has ended for good.
void end_session_at_end_of_input(std::int16_t& NSW);

}  // namespace palvik
