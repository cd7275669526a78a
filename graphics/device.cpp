/*
 * Defines the shared pen, line-attribute and colour blocks declared in device.h.
 */
#include "graphics/device.h"

namespace gfx {

struct PENTCM PENTCM;
struct LNATCM LNATCM;
struct COLRCM COLRCM;

}  // namespace gfx
