#include "palvik/exec/jobstore.h"

#include "palvik/exec/reader.h"

namespace palvik {

namespace {
std::int16_t pending_interrupts = 0;  // nothing raises it
}  // namespace

void KZINT() {
    INTRCM.go_on = static_cast<std::int16_t>(INTRCM.go_on - pending_interrupts);
    pending_interrupts = 0;
}

}  // namespace palvik
