// The file and device commands: where reports go (terminal, printer or a
// listing file), command files read as input, the save, plotter, template
// and surface files, deleting files, and the echo of command lines.
#pragma once

namespace palvik {

// Acts on the command number K = NMCMD - 109: 110 end command-file input,
// 111 read commands from the named file, 112 reports to the printer, 113 to
// the terminal, 114 create a listing file and report to it, 115 and 116
// echo on and off during a run, 117 create the save file, 118 the plotter
// file, 119 delete the named file; 167 and 172 create the template or the
// surface file (its cases 11 and 12).
void PALDV();

// The file-name field of the file commands holds 8 characters. Whether the
// name typed from column FIRST of the command line, LENGTH characters long,
// fits it; a longer name is refused (counted) with the marker at the first
// column past the field, so that no file of another name is acted on.
bool file_name_fits(int FIRST, int LENGTH);

}  // namespace palvik
