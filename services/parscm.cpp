#include "services/parscm.h"

namespace svc {

struct PARSCM PARSCM;

}  // namespace svc
