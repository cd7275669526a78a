#include "palvik/exec/decode.h"

namespace palvik {

// Every key digit has its decoder (CDCMD and the decoders, decoders.cpp).
bool decoder_is_built(int key) { return key >= 0 && key <= 9; }

}  // namespace palvik
