/*
 * Assigns freshly initialised values to the global state that player, printer and text routines
 * share.
 */
#include "relbow/blocks.h"

#include "relbow/player.h"
#include "relbow/printer.h"
#include "relbow/printtext.h"

namespace relbow {

void reset_blocks() {
    MVSTCM = {};
    MVBFCM = {};
    RDEVCM = {};
    bitmap = {};
    clip_window = {};
    // Closes no unit; print_bitmap opens the printer again whenever this block's open flag is
    // false.
    printer_channel = {};
    printer_font = {};
    text_vectors = {};
}

}  // namespace relbow
