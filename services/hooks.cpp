#include "services/hooks.h"

namespace svc {

ServiceHooks hooks;

}  // namespace svc
