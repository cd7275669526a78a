/*
 * Assigns each of the four tablet blocks a fresh, default-initialized value.
 */
#include "digit/tablet/blocks.h"

#include "digit/tablet/definition.h"
#include "digit/tablet/reports.h"

namespace tablet {

void reset_blocks() {
    DIGDCM = {};
    DSTRCM = {};
    DBUTCM = {};
    REPLCM = {};
}

}  // namespace tablet
