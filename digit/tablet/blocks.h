// The tablet library's blocks are declared with the routines that own them
// (definition.h, reports.h). Here: all of them back at their load values, as
// a program loads them (test fixtures use it between cases). The end step
// that OPNDIG gives the process's exit once stays given: it cannot be taken
// back there, and it sends nothing while no port is started.
#pragma once

namespace tablet {

void reset_blocks();

}  // namespace tablet
