/*
 * Puts the graphics library's shared blocks back to their default member values, so that nothing
 * set by earlier drawing carries over.
 */
#include "graphics/blocks.h"

#include "graphics/curves.h"
#include "graphics/device.h"
#include "graphics/kernel.h"
#include "graphics/pfdriver.h"
#include "graphics/picwriter.h"
#include "graphics/pipeline.h"
#include "graphics/stroketext.h"

namespace gfx {

void reset_graphics_blocks() {
    MFSTCM = {};
    DEVSCM = {};
    PENTCM = {};
    LNATCM = {};
    COLRCM = {};
    WNDWCM = {};
    VPRTCM = {};
    DMAPCM = {};
    VIEWCM = {};
    CLIPCM = {};
    POSNCM = {};
    G3ERCM = {};
    CLPMCM = {};
    CHATCM = {};
    CDIRCM = {};
    TBUFCM = {};
    FONTCM = {};
    CRVECM = {};
    // The chosen driver is a pointer held outside the blocks, so the resets above leave it alone.
    use_device(picture_file_driver());
}

}  // namespace gfx
