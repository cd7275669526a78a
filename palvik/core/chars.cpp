#include "palvik/core/chars.h"

namespace palvik {

struct CHARCM CHARCM;

}  // namespace palvik
