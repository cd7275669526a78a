// The command checker and the executives. After a command has been
// recognised and its data decoded, KZEDA decides whether it runs; PALXM
// splits the command's executive entry and the main loop calls one of nine
// executives, which calls the routine that does the work.
#pragma once

#include <cstdint>

namespace palvik {

// The end of session by its number: the checker lets commands 3 and 4 leave
// edit mode, and PALEO takes a number below 4 as the end of a run.
constexpr std::int16_t kEndOfSessionCommand = 4;

// NXTSW out: 1 execute the command, 2 do not.
void KZEDA(std::int16_t& NXTSW);
// NGOTO := INGTO(NMCMD) / 1000, IGOTO := the remainder.
void PALXM(std::int16_t& NGOTO, std::int16_t& IGOTO);

void PALX1(std::int16_t& NSW);
void PALX2(std::int16_t IGOTO);
void PALX3(std::int16_t IGOTO);
void PALX4(std::int16_t IGOTO);
void PALX7(std::int16_t IGOTO, std::int16_t& NSW);

// Calls executive NGOTO (an NGOTO outside 1 to 9 goes to executive 1).
void call_executive(std::int16_t NGOTO, std::int16_t IGOTO, std::int16_t& NSW);

// The end of the session when the keyboard input has ended for good.
void end_session_at_end_of_input(std::int16_t& NSW);

// Whether the routine that executive NGOTO runs for routine number IGOTO and
// command NMCMD is part of this program (executive 1 leaves the numbers of
// its table's gaps alone by design). The command tables may only route to
// built routines.
bool route_is_built(int NGOTO, int IGOTO, int NMCMD);

}  // namespace palvik
